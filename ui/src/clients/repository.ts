import type { ClientEntry } from "../domain/client";
import { getDatabase } from "../store/sql";
import { queueWrite, runInTransaction } from "../store/writeQueue";

/** A client as typed in the form. */
export interface NewClient {
  name: string;
  tax_id?: string | null;
  email?: string | null;
}

/** Every client by name, ignoring the case of ASCII letters. */
export async function listClients(): Promise<ClientEntry[]> {
  const db = await getDatabase();
  return db.select<ClientEntry>(
    "SELECT id, name, tax_id, email FROM clients ORDER BY name COLLATE NOCASE ASC",
  );
}

export async function countClients(): Promise<number> {
  const db = await getDatabase();
  const [row] = await db.select<{ count: number }>("SELECT COUNT(*) AS count FROM clients");
  return row?.count ?? 0;
}

function trimmedOrNull(text: string | null | undefined): string | null {
  const trimmed = text?.trim() ?? "";
  return trimmed === "" ? null : trimmed;
}

/** Stores a new client with its texts trimmed (empty optional texts become null). */
export async function saveClient(input: NewClient): Promise<ClientEntry> {
  const name = input.name.trim();
  if (name === "") throw new Error("El nombre es obligatorio");
  const tax_id = trimmedOrNull(input.tax_id);
  const email = trimmedOrNull(input.email);
  const db = await getDatabase();
  const inserted = await queueWrite(() =>
    db.execute("INSERT INTO clients (name, tax_id, email) VALUES ($1, $2, $3)", [
      name,
      tax_id,
      email,
    ]),
  );
  const id = Number(inserted.lastInsertId);
  if (!id) throw new Error("saveClient: missing lastInsertId");
  return { id, name, tax_id, email };
}

/** Deletes a client after detaching the documents that point to it; the documents stay. */
export async function deleteClient(id: number): Promise<void> {
  const db = await getDatabase();
  await runInTransaction(db, async () => {
    await db.execute("UPDATE documents SET client_id = NULL WHERE client_id = $1", [id]);
    await db.execute("DELETE FROM clients WHERE id = $1", [id]);
  });
}
