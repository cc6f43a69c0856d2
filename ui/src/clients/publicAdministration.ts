import { getDatabase } from "../bridge/sql";
import { queueWrite } from "../bridge/writeQueue";

/**
 * A public administration's three units in the DIR3 directory, which its electronic invoices
 * (Facturae, through FACe) name. Kept beside the client, in a table of its own.
 */
export interface Dir3Units {
  accounting_office: string;
  managing_body: string;
  processing_unit: string;
}

export const DIR3_FIELDS = ["accounting_office", "managing_body", "processing_unit"] as const;

export const NO_DIR3_UNITS: Dir3Units = {
  accounting_office: "",
  managing_body: "",
  processing_unit: "",
};

/** A DIR3 code as stored: upper case, without spaces. */
export function compactDir3(code: string): string {
  return code.replace(/\s+/g, "").toUpperCase();
}

/** Whether a code has a DIR3 code's form: nine letters or digits, the first a letter. */
export function isDir3Code(code: string): boolean {
  return /^[A-Z][A-Z0-9]{8}$/.test(compactDir3(code));
}

/** The client's DIR3 units, or null for a client that is not a public administration. */
export async function readDir3Units(clientId: number): Promise<Dir3Units | null> {
  const db = await getDatabase();
  const [row] = await db.select<Dir3Units>(
    `SELECT accounting_office, managing_body, processing_unit
     FROM client_public_administration WHERE client_id = $1`,
    [clientId],
  );
  return row ?? null;
}

/** Keeps the client's DIR3 units (compacted), or forgets them when `units` is null. */
export async function writeDir3Units(clientId: number, units: Dir3Units | null): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() =>
    units === null
      ? db.execute("DELETE FROM client_public_administration WHERE client_id = $1", [clientId])
      : db.execute(
          `INSERT INTO client_public_administration
             (client_id, accounting_office, managing_body, processing_unit) VALUES ($1, $2, $3, $4)
           ON CONFLICT (client_id) DO UPDATE SET accounting_office = excluded.accounting_office,
             managing_body = excluded.managing_body, processing_unit = excluded.processing_unit`,
          [clientId, ...DIR3_FIELDS.map((field) => compactDir3(units[field]))],
        ),
  );
}
