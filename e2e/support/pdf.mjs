// Reading the PDFs the program writes, with poppler-utils.
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import path from "node:path";

/** Each page's size in points, as pdfinfo reports them. */
export function pageSizes(file) {
  const info = execFileSync("pdfinfo", ["-f", "1", "-l", "9999", file]).toString();
  return [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((m) => [
    Number(m[1]),
    Number(m[2]),
  ]);
}

/** Whether a page size in points is A4 portrait. */
export const isA4Portrait = ([width, height]) =>
  Math.abs(width - 595.28) < 1 && Math.abs(height - 841.89) < 1;

/** Every PDF file under `folder`, at any depth. */
export const pdfsUnder = (folder) =>
  readdirSync(folder, { recursive: true })
    .filter((name) => String(name).endsWith(".pdf"))
    .map((name) => path.join(folder, String(name)));
