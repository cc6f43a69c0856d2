// Reading the PDFs the program writes, with poppler-utils.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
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

/** The first page of a PDF drawn in grey at `dpi` by pdftoppm: its size and one byte a pixel. */
export function firstPageGrey(file, dpi) {
  const prefix = `${file}.first-${dpi}`;
  execFileSync("pdftoppm", [
    "-r",
    String(dpi),
    "-gray",
    "-f",
    "1",
    "-l",
    "1",
    "-singlefile",
    file,
    prefix,
  ]);
  const image = readFileSync(`${prefix}.pgm`);
  // Binary PGM: "P5", width, height and the largest value, each followed by one white space.
  const header = image.toString("latin1", 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header) throw new Error(`pdftoppm wrote no binary PGM for ${file}`);
  const [whole, width, height] = header;
  const size = Number(width) * Number(height);
  const pixels = image.subarray(whole.length, whole.length + size);
  if (pixels.length !== size) throw new Error(`${prefix}.pgm is cut short`);
  return { width: Number(width), height: Number(height), pixels };
}
