import { afterEach, describe, expect, it, vi } from "vitest";
import { documentStyles, inlineImage, pageSvg } from "./pageImage";

afterEach(() => {
  document.head.innerHTML = "";
  document.body.innerHTML = "";
  document.documentElement.removeAttribute("data-contrast");
  vi.unstubAllGlobals();
});

function parsed(markup: string): Document {
  const svg = new DOMParser().parseFromString(markup, "image/svg+xml");
  expect(svg.getElementsByTagName("parsererror")).toHaveLength(0);
  return svg;
}

describe("pageSvg", () => {
  function showPage() {
    document.head.innerHTML =
      "<style>.amount > b { color: rgb(16, 24, 40); } .note::after { content: '<&>'; }</style>";
    document.documentElement.dataset.contrast = "more";
    document.body.innerHTML = `
      <div id="around" style="color: rgb(29, 29, 31); line-height: 1.45; font-size: 15px">
        <div id="page" class="page" style="width: 793px">
          <img id="logo" src="asset://localhost/logo.png" srcset="asset://localhost/logo@2x.png 2x" loading="lazy" alt="Logo">
          <p class="amount">Total <b>1.234,50 €</b> &lt;neto&gt; & más</p>
        </div>
      </div>`;
    return document.getElementById("page")!;
  }

  it("is an SVG image of the given size holding a copy of the page, its images inlined", async () => {
    const page = showPage();
    const inline = vi.fn(async (src: string) => `data:image/png;base64,${btoa(src)}`);
    const svg = parsed(await pageSvg(page, 794, 3432, inline)).documentElement;

    expect(svg.getAttribute("width")).toBe("794");
    expect(svg.getAttribute("height")).toBe("3432");
    const copy = svg.querySelector("foreignObject > div > #page")!;
    expect(copy.namespaceURI).toBe("http://www.w3.org/1999/xhtml");
    expect(copy.textContent).toContain("Total 1.234,50 € <neto> & más");
    expect(inline).toHaveBeenCalledWith("asset://localhost/logo.png");
    const logo = copy.querySelector("img")!;
    expect(logo.getAttribute("src")).toBe(
      `data:image/png;base64,${btoa("asset://localhost/logo.png")}`,
    );
    expect(logo.hasAttribute("srcset")).toBe(false);
    expect(logo.hasAttribute("loading")).toBe(false);
    expect(logo.getAttribute("alt")).toBe("Logo");
    // The page on screen keeps its own image.
    expect(page.querySelector("img")!.getAttribute("src")).toBe("asset://localhost/logo.png");
  });

  it("carries the document's rules, no shadows and what the page inherits, not the screen's contrast", async () => {
    const svg = parsed(await pageSvg(showPage(), 794, 1123, async (src) => src)).documentElement;

    const wrapper = svg.querySelector("foreignObject > div") as HTMLElement;
    const styles = wrapper.querySelector("style")!.textContent;
    expect(styles).toContain(".amount > b");
    expect(styles).toContain("rgb(16, 24, 40)");
    expect(styles).toContain("box-shadow: none !important");
    expect(wrapper.style.color).toBe("rgb(29, 29, 31)");
    expect(wrapper.style.lineHeight).toBe("1.45");
    expect(wrapper.style.fontSize).toBe("15px");
    expect(wrapper.style.width).toBe("794px");
    expect(svg.querySelector("[data-contrast]")).toBeNull();
  });

  it("fails when an image cannot be inlined", async () => {
    const failure = new Error("image asset://localhost/logo.png: HTTP 404");
    await expect(pageSvg(showPage(), 794, 1123, () => Promise.reject(failure))).rejects.toBe(
      failure,
    );
  });
});

describe("documentStyles", () => {
  it("joins the readable sheets' rules in order and skips a sheet that keeps them to itself", () => {
    document.head.innerHTML = "<style>p { color: red; }</style><style>h1 { margin: 0px; }</style>";
    const [first, second] = Array.from(document.styleSheets);
    Object.defineProperty(second, "cssRules", {
      get: () => {
        throw new DOMException("not allowed", "SecurityError");
      },
    });
    expect(documentStyles(document)).toBe("p { color: red; }");
    expect(first.cssRules).toHaveLength(1);
  });
});

describe("inlineImage", () => {
  it("keeps a data: URL as it is, without fetching", async () => {
    const fetcher = vi.fn();
    vi.stubGlobal("fetch", fetcher);
    await expect(inlineImage("data:image/png;base64,AAAA")).resolves.toBe(
      "data:image/png;base64,AAAA",
    );
    expect(fetcher).not.toHaveBeenCalled();
  });

  it("reads a fetched image as a data: URL, and refuses a failed fetch", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async (src: string) => ({
        ok: src.endsWith("logo.png"),
        status: src.endsWith("logo.png") ? 200 : 404,
        blob: async () => new Blob([Uint8Array.from([137, 80, 78, 71])], { type: "image/png" }),
      })),
    );
    await expect(inlineImage("asset://localhost/logo.png")).resolves.toBe(
      "data:image/png;base64,iVBORw==",
    );
    await expect(inlineImage("asset://localhost/missing.png")).rejects.toThrow(
      "image asset://localhost/missing.png: HTTP 404",
    );
  });
});
