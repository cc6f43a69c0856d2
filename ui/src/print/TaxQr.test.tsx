import { render, screen, within } from "@testing-library/react";
import jsQR from "jsqr";
import { describe, expect, it } from "vitest";
import { defaultSettings } from "../domain/companySettings";
import type { Document } from "../domain/document";
import type { InvoiceRecord } from "../domain/invoiceRecord";
import { PrintableDocument } from "./PrintableDocument";

const ADDRESS = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQRNoVerifactu";

function record(qr_url: string): InvoiceRecord {
  return {
    id: 1,
    document_id: 3,
    kind: "alta",
    issuer_tax_id: "89890001K",
    number: "12345678&G33",
    issue_date: "01-01-2024",
    invoice_type: "F1",
    tax_total: "41.90",
    grand_total: "241.40",
    previous_hash: "",
    hash: "3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60",
    generated_at: "2024-01-01T19:20:30+01:00",
    qr_url,
  };
}

const invoice: Document = {
  type: "invoice",
  number: "12345678&G33",
  status: "draft",
  client_id: null,
  client: null,
  issue_date: "2024-01-01",
  due_date: null,
  currency_symbol: "€",
  tax_name: "IVA",
  tax_rate: 21,
  irpf_rate: 0,
  notes: null,
  subtotal: 199.5,
  tax_amount: 41.9,
  irpf_amount: 0,
  total: 241.4,
  items: [],
};

/** The printed code's dark modules, read back from the SVG path the page holds. */
function modulesOf(svg: SVGElement): boolean[][] {
  const size = Number(svg.getAttribute("viewBox")!.split(" ")[2]);
  const dark = Array.from({ length: size }, () => Array<boolean>(size).fill(false));
  const path = svg.querySelector("path")!.getAttribute("d")!;
  for (const [, x, y, width] of path.matchAll(/M(\d+) (\d+)h(\d+)v1h-\d+z/g))
    for (let column = Number(x); column < Number(x) + Number(width); column++)
      dark[Number(y)][column] = true;
  return dark;
}

/** The modules drawn as an RGBA image, `scale` pixels a module, with a four-module white margin. */
function raster(dark: boolean[][], scale = 4) {
  const side = (dark.length + 8) * scale;
  const pixels = new Uint8ClampedArray(side * side * 4).fill(255);
  dark.forEach((row, y) =>
    row.forEach((on, x) => {
      if (!on) return;
      for (let dy = 0; dy < scale; dy++)
        for (let dx = 0; dx < scale; dx++) {
          const at = (((y + 4) * scale + dy) * side + (x + 4) * scale + dx) * 4;
          pixels.fill(0, at, at + 3);
        }
    }),
  );
  return { pixels, side };
}

/**
 * The error correction level written in the code's format information (the copy beside the top
 * left finder): two bits after unmasking, 00 for M.
 */
function correctionLevel(dark: boolean[][]): string {
  const bit = (row: number, column: number) => (dark[row][column] ? 1 : 0);
  const first = [bit(8, 0), bit(8, 1)];
  const mask = [1, 0];
  const level = first.map((value, i) => value ^ mask[i]).join("");
  return ({ "01": "L", "00": "M", "11": "Q", "10": "H" } as Record<string, string>)[level];
}

function renderIssued(qrUrl: string) {
  render(
    <PrintableDocument
      document={invoice}
      settings={defaultSettings()}
      logoUrl={null}
      record={record(qrUrl)}
    />,
  );
  return screen.getByRole("img", { name: "QR tributario" }) as unknown as SVGElement;
}

describe("the tax QR", () => {
  it.each([
    // The tax agency's example, with "&" in the number.
    `${ADDRESS}?nif=89890001K&numserie=12345678%26G33&fecha=01-01-2024&importe=241.40`,
    // Spaces, slashes and a long series.
    `${ADDRESS}?nif=B12345674&numserie=FACTURA+2025%2F0001+SERIE+LARGA+DE+PRUEBA&fecha=31-12-2025&importe=-1234567.89`,
  ])("decodes back to the record's exact address: %s", (url) => {
    const dark = modulesOf(renderIssued(url));
    const { pixels, side } = raster(dark);
    expect(jsQR(pixels, side, side)?.data).toBe(url);
    expect(correctionLevel(dark)).toBe("M");
  });

  it("heads the first page at 35 × 35 mm, with its label above and the record's time under it", () => {
    const code = renderIssued(`${ADDRESS}?nif=89890001K&numserie=1&fecha=01-01-2024&importe=1.00`);
    expect(code).toHaveAttribute("width", "35mm");
    expect(code).toHaveAttribute("height", "35mm");
    const block = code.closest("div")!.parentElement!;
    expect(block.textContent).toBe("QR tributario:01-01-2024 19:20:30 (UTC+01:00)");
    const page = block.parentElement!;
    expect(page.firstElementChild).toBe(block);
    expect(within(page).getByRole("heading", { name: "FACTURA" })).toBeVisible();
  });

  it.each([
    ["kept on this machine", ADDRESS, false],
    ["sent to the agency", "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR", true],
    [
      "sent to the agency's test environment",
      "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR",
      true,
    ],
  ])("carries the legend VERI*FACTU under the code only for a record %s", (_, base, legend) => {
    const code = renderIssued(`${base}?nif=89890001K&numserie=1&fecha=01-01-2024&importe=1.00`);
    const block = code.closest("div")!.parentElement!;
    expect(block.textContent).toBe(
      `QR tributario:${legend ? "VERI*FACTU" : ""}01-01-2024 19:20:30 (UTC+01:00)`,
    );
    // One legend on the page, with the code, before the invoice's content.
    expect(screen.queryAllByText("VERI*FACTU")).toHaveLength(legend ? 1 : 0);
  });

  it("is not printed on an invoice that was not issued", () => {
    render(<PrintableDocument document={invoice} settings={defaultSettings()} logoUrl={null} />);
    expect(screen.queryByRole("img", { name: "QR tributario" })).toBeNull();
    expect(screen.queryByText("QR tributario:")).toBeNull();
  });
});
