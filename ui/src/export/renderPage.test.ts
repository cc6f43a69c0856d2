import { afterEach, describe, expect, it } from "vitest";
import { flattenColours } from "./renderPage";

afterEach(() => {
  document.body.innerHTML = "";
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
