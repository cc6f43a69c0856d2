import html2canvas from "html2canvas-pro";
import { afterEach, describe, expect, it, vi } from "vitest";
import { besidePage, flattenColours, renderCanvas } from "./renderPage";

vi.mock("html2canvas-pro", () => ({
  default: vi.fn(async (_element: HTMLElement, options: { canvas: HTMLCanvasElement }) => {
    return options.canvas;
  }),
}));

// The test document loads no images: each test says how the page's image decodes.
function decodeImages(decode: () => Promise<void>) {
  Object.defineProperty(HTMLImageElement.prototype, "decode", {
    configurable: true,
    value: decode,
  });
}

afterEach(() => {
  document.body.innerHTML = "";
  delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
  vi.restoreAllMocks();
  vi.mocked(html2canvas).mockClear();
});

describe("renderCanvas", () => {
  // The minimum A4 page as laid out on screen: 210 × 297 mm in CSS pixels.
  function showPage() {
    document.body.innerHTML = '<div id="page"><p>Factura F-12</p></div>';
    const page = document.getElementById("page")!;
    vi.spyOn(page, "getBoundingClientRect").mockReturnValue(new DOMRect(0, 0, 793.7, 1122.5));
    return page;
  }

  function fakeContext(readable = true) {
    const context = {
      fillStyle: "",
      fillRect: vi.fn(),
      drawImage: vi.fn(),
      getImageData: vi.fn(() => {
        if (!readable) throw new DOMException("The operation is insecure.", "SecurityError");
        return { data: new Uint8ClampedArray(4) };
      }),
    };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(
      context as unknown as CanvasRenderingContext2D,
    );
    return context;
  }

  it("has the web view draw the page at twice its size, height rounded down, on white", async () => {
    decodeImages(() => Promise.resolve());
    const context = fakeContext();
    const canvas = await renderCanvas(showPage());

    expect([canvas.width, canvas.height]).toEqual([1588, 2244]);
    expect(HTMLCanvasElement.prototype.getContext).toHaveBeenCalledWith("2d", {
      willReadFrequently: true,
    });
    expect(context.fillStyle).toBe("#ffffff");
    expect(context.fillRect).toHaveBeenCalledWith(0, 0, 1588, 2244);
    const [image, ...place] = context.drawImage.mock.calls[0] as [HTMLImageElement, ...number[]];
    expect(place).toEqual([0, 0, 1588, 2244]);
    const markup = decodeURIComponent(
      image.src.replace(/^data:image\/svg\+xml;charset=utf-8,/, ""),
    );
    expect(markup).toMatch(/^<svg [^>]*width="794" height="1122"/);
    expect(markup).toContain("Factura F-12");
    expect(html2canvas).not.toHaveBeenCalled();
  });

  it.each([
    ["the page's image does not load", true, () => Promise.reject(new Error("decode failed"))],
    ["the drawing cannot be read back", false, () => Promise.resolve()],
  ])("falls back to html2canvas when %s", async (_case, readable, decode) => {
    decodeImages(decode);
    fakeContext(readable);
    const page = showPage();
    const canvas = await renderCanvas(page);

    expect(html2canvas).toHaveBeenCalledTimes(1);
    const [element, options] = vi.mocked(html2canvas).mock.calls[0];
    expect(element).toBe(page);
    expect(options).toMatchObject({ canvas, scale: 2, width: 794, height: 1122 });
    expect([canvas.width, canvas.height]).toEqual([1588, 2244]);
  });
});

describe("flattenColours", () => {
  it("writes computed colours onto every element inside the root and removes shadows", () => {
    document.head.insertAdjacentHTML(
      "beforeend",
      "<style>.box { background-color: rgb(249, 250, 251); color: #4a5565; box-shadow: 0 1px 2px black; }</style>",
    );
    document.body.innerHTML = `
      <div id="root" style="color: rgb(1, 2, 3); background-color: rgb(9, 9, 9); box-shadow: 0 0 4px red">
        <section class="box"><span>texto</span></section>
        <p style="color: rgb(16, 24, 40)">otro</p>
      </div>`;
    const root = document.getElementById("root")!;
    flattenColours(root);

    expect(root.style.color).toBe("rgb(17, 24, 39)");
    expect(root.style.backgroundColor).toBe("rgb(255, 255, 255)");
    const box = root.querySelector("section")!;
    expect(box.style.backgroundColor).toBe("rgb(249, 250, 251)");
    expect(box.style.color).toBe("rgb(74, 85, 101)");
    expect(box.style.boxShadow).toBe("none");
    const span = root.querySelector("span")!;
    expect(span.style.backgroundColor).toBe("");
    expect(span.style.color).toBe("rgb(74, 85, 101)");
    const p = root.querySelector("p")!;
    expect(p.style.backgroundColor).toBe("");
    expect(p.style.color).toBe("rgb(16, 24, 40)");
  });
});

describe("besidePage", () => {
  it("leaves out of the copy only what lies beside the page in the body", () => {
    document.head.insertAdjacentHTML("beforeend", '<style id="styles">p { color: red; }</style>');
    document.body.innerHTML = `
      <main id="editor"><input id="field" /></main>
      <div id="overlay">
        <div id="bar" class="no-print"><button id="close">Cerrar</button></div>
        <div id="pdf-print-root"><div id="page"><p id="line">texto</p></div></div>
      </div>`;
    const page = document.getElementById("page")!;
    const beside = besidePage(page);
    const ignored = (id: string) => beside(document.getElementById(id)!);

    expect(beside(document.body)).toBe(false);
    expect(["styles", "overlay", "pdf-print-root", "page", "line"].map(ignored)).toEqual([
      false,
      false,
      false,
      false,
      false,
    ]);
    expect(["editor", "field", "bar", "close"].map(ignored)).toEqual([true, true, true, true]);
  });
});
