import { create } from "qrcode";
import type { InvoiceRecord } from "../domain/invoiceRecord";
import { recordTime } from "./format";

/** The code's printed side: 35 mm, inside the 30 to 40 mm the tax agency allows. */
export const QR_SIZE_MM = 35;

/**
 * One SVG path of the code's dark modules, a unit square each, rows drawn as runs: the path is
 * exact at any scale, on screen, on paper and in the PDF's raster.
 */
export function qrPath(text: string): { size: number; path: string } {
  const { modules } = create(text, { errorCorrectionLevel: "M" });
  const runs: string[] = [];
  for (let row = 0; row < modules.size; row++) {
    let column = 0;
    while (column < modules.size) {
      if (!modules.get(row, column)) {
        column++;
        continue;
      }
      const start = column;
      while (column < modules.size && modules.get(row, column)) column++;
      runs.push(`M${start} ${row}h${column - start}v1h${start - column}z`);
    }
  }
  return { size: modules.size, path: runs.join("") };
}

/**
 * Whether the record was made to be sent to the tax agency: its QR points to the agency's check of
 * records it received (`ValidarQR`, in production or test), not to that of records kept by the
 * issuer (`ValidarQRNoVerifactu`). The record, not today's setting, decides.
 */
export function isSentRecord(record: InvoiceRecord): boolean {
  try {
    return new URL(record.qr_url).pathname.endsWith("/ValidarQR");
  } catch {
    return false;
  }
}

/**
 * The tax QR of an issued invoice, as the tax agency places it at the start of the invoice: the
 * label "QR tributario:" above, the code (error correction level M) with a white margin around it,
 * for a record sent to the agency the legend "VERI*FACTU" under the code, and the record's time.
 */
export function TaxQr({ record }: { record: InvoiceRecord }) {
  const { size, path } = qrPath(record.qr_url);
  return (
    <div className="mb-6 flex flex-col items-center text-center">
      <div className="text-xs font-medium text-[#364153]">QR tributario:</div>
      <div className="bg-[#ffffff] p-[3mm]">
        <svg
          role="img"
          aria-label="QR tributario"
          data-qr-url={record.qr_url}
          viewBox={`0 0 ${size} ${size}`}
          width={`${QR_SIZE_MM}mm`}
          height={`${QR_SIZE_MM}mm`}
          shapeRendering="crispEdges"
        >
          <rect width={size} height={size} fill="#ffffff" />
          <path d={path} fill="#000000" />
        </svg>
      </div>
      {isSentRecord(record) && (
        <div className="text-xs font-semibold tracking-wide text-[#000000]">VERI*FACTU</div>
      )}
      <div className="text-[10px] leading-[1.45] text-[#4a5565]">
        {recordTime(record.generated_at)}
      </div>
    </div>
  );
}
