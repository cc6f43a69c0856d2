/** A stand-in for the host's receipt commands, for tests. */
import type { SqliteService } from "./sqliteService";

export const DIGEST = "a".repeat(64);

/**
 * The host's receipt commands over the test database (the files themselves are left out), and its
 * open-file dialog answering `chosen()`.
 */
export function receiptHandlers(sql: SqliteService, chosen: () => string | null) {
  const files: Record<string, { name: string; content_type: string; size: number }> = {
    "/docs/ticket.pdf": { name: "ticket.pdf", content_type: "application/pdf", size: 2048 },
    "/docs/foto.png": { name: "foto.png", content_type: "image/png", size: 300 },
    "/docs/factura.xsig": { name: "factura.xsig", content_type: "application/xml", size: 4096 },
  };
  const extensions: Record<string, string> = {
    "application/pdf": ".pdf",
    "image/png": ".png",
    "application/xml": ".xml",
  };
  const check = (path: string) => {
    const file = files[path];
    if (!file)
      throw new Error(
        `the receipt ${path.split("/").pop()} is not a PDF, a PNG, JPEG, WebP or GIF image, or an XML invoice`,
      );
    return file;
  };
  return {
    "plugin:dialog|open": () => chosen(),
    check_receipt: ({ sourcePath }: Record<string, unknown>) => check(String(sourcePath)),
    attach_receipt: ({ expenseId, sourcePath }: Record<string, unknown>) => {
      const file = check(String(sourcePath));
      sql.db
        .prepare(
          "INSERT INTO expense_receipts (expense_id, stored_name, original_name, content_type, size) VALUES (?, ?, ?, ?, ?)",
        )
        .run(
          expenseId,
          `${DIGEST}${extensions[file.content_type]}`,
          file.name,
          file.content_type,
          file.size,
        );
      return null;
    },
    list_receipts: ({ expenseId }: Record<string, unknown>) =>
      sql.db
        .prepare(
          "SELECT id, expense_id, original_name AS name, content_type, size, attached_at FROM expense_receipts WHERE expense_id = ? ORDER BY id",
        )
        .all(expenseId),
    detach_receipt: ({ receiptId }: Record<string, unknown>) => {
      sql.db.prepare("DELETE FROM expense_receipts WHERE id = ?").run(receiptId);
      return null;
    },
    open_receipt: () => {
      throw new Error("no application opened /config/receipts/x.pdf");
    },
  };
}
