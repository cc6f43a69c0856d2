/**
 * The host's verifiable-invoice commands as the page sees them, over the test database: the switch,
 * issuing and cancelling with records, the records of a document, the verifier and the export. The
 * fingerprints are SHA-256 over a simplified text: the chain's own rules are the host's, tested there.
 */
import { createHash } from "node:crypto";
import type Database from "better-sqlite3";
import type {
  InvoiceRecord,
  IssuedDocument,
  StoredDocumentRow,
  VerifiableSettings,
} from "../domain/invoiceRecord";
import type { CommandHandler } from "./fakeHost";

interface RecordRow extends Omit<InvoiceRecord, "qr_url"> {
  hash_input: string;
}

const QR_ADDRESS = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQRNoVerifactu";

function qrUrl(row: RecordRow): string {
  const query = new URLSearchParams({
    nif: row.issuer_tax_id,
    numserie: row.number,
    fecha: row.issue_date,
    importe: row.grand_total,
  });
  return `${QR_ADDRESS}?${query.toString()}`;
}

const agencyDate = (day: string) => day.split("-").reverse().join("-");
const amount = (value: number) => value.toFixed(2);

/** A fixed record time, so that tests can name it. */
export const RECORD_TIME = "2025-03-05T10:20:30+01:00";

export function verifiableHandlers(db: Database.Database): Record<string, CommandHandler> {
  const settings = () => {
    const row = db.prepare("SELECT * FROM verifiable_settings WHERE id = 1").get() as Omit<
      VerifiableSettings,
      "enabled"
    > & { enabled: number };
    return { ...row, id: undefined, enabled: row.enabled === 1 };
  };
  const record = (documentId: unknown, kind: string): InvoiceRecord | null => {
    const row = db
      .prepare("SELECT * FROM invoice_records WHERE document_id = ? AND kind = ?")
      .get(documentId, kind) as (RecordRow & { snapshot?: string }) | undefined;
    if (!row) return null;
    const { hash_input: _input, snapshot: _snapshot, ...shown } = row;
    return { ...shown, qr_url: kind === "alta" ? qrUrl(row) : "" };
  };
  const lastHash = (issuer: string) =>
    (
      db
        .prepare(
          "SELECT hash FROM invoice_records WHERE issuer_tax_id = ? ORDER BY id DESC LIMIT 1",
        )
        .get(issuer) as { hash: string } | undefined
    )?.hash ?? "";
  const insert = (
    values: Omit<RecordRow, "id" | "hash" | "previous_hash" | "generated_at">,
    snapshot = "{}",
  ) => {
    const previous_hash = lastHash(values.issuer_tax_id);
    const hash_input = `${values.hash_input}&Huella=${previous_hash}&FechaHoraHusoGenRegistro=${RECORD_TIME}`;
    const hash = createHash("sha256").update(hash_input).digest("hex").toUpperCase();
    db.prepare(
      `INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type,
         tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot)
       VALUES (@document_id, @kind, @issuer_tax_id, @number, @issue_date, @invoice_type, @tax_total,
         @grand_total, @previous_hash, @hash_input, @hash, @generated_at, @snapshot)`,
    ).run({ ...values, previous_hash, hash_input, hash, generated_at: RECORD_TIME, snapshot });
  };
  /** The issuer and the client as the host's snapshot keeps them (the parts the page reads). */
  const snapshotOf = (documentId: number, taxId: string) => {
    const company = db
      .prepare(
        "SELECT company_name AS name, tax_id_label, address, email, phone FROM company_settings WHERE id = 1",
      )
      .get() as Record<string, string | null>;
    const client = db
      .prepare(
        `SELECT c.id, c.name, c.tax_id, c.address, c.email, c.phone FROM documents d
         JOIN clients c ON c.id = d.client_id WHERE d.id = ?`,
      )
      .get(documentId);
    return JSON.stringify({
      issuer: { ...company, name: company.name?.trim(), tax_id: taxId },
      client: client ?? null,
    });
  };
  const issuer = () => {
    const row = db.prepare("SELECT tax_id_value FROM company_settings WHERE id = 1").get() as
      { tax_id_value: string | null } | undefined;
    const taxId = row?.tax_id_value?.trim() ?? "";
    if (taxId === "")
      throw new Error(
        "Falta el NIF del emisor: rellena «Valor ID» en Configuración antes de emitir facturas.",
      );
    return taxId;
  };
  /** The reply of a command that changes a document: its record and the document as stored. */
  const withDocument = (record: InvoiceRecord | null): IssuedDocument => {
    if (!record) throw new Error("the record was not written");
    const document = db
      .prepare(
        `SELECT id, type, number, status, client_id, issue_date, due_date, currency_symbol, tax_name,
           tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total
         FROM documents WHERE id = ?`,
      )
      .get(record.document_id) as StoredDocumentRow;
    return { ...record, document };
  };

  return {
    get_verifiable_settings: () => settings(),
    set_verifiable_settings: (args) => {
      db.prepare("UPDATE verifiable_settings SET enabled = ?, changed_at = ? WHERE id = 1").run(
        args.enabled ? 1 : 0,
        RECORD_TIME,
      );
      return settings();
    },
    issue_invoice: (args) => {
      const existing = record(args.documentId, "alta");
      if (existing) return withDocument(existing);
      const doc = db
        .prepare(
          `SELECT d.id, d.number, d.issue_date, d.subtotal, d.tax_amount, d.tax_rate,
             (SELECT cause FROM invoice_exemptions WHERE document_id = d.id) AS exemption,
             (SELECT rectification_type FROM invoice_rectification_terms WHERE document_id = d.id)
               AS rectification_type,
             (SELECT trim(coalesce(tax_id, '')) FROM clients WHERE id = d.client_id) AS client_tax_id,
             (SELECT COUNT(*) FROM document_items WHERE document_id = d.id) AS lines,
             (SELECT 1 FROM invoice_rectifications WHERE document_id = d.id) AS rectifying
           FROM documents d WHERE d.id = ? AND d.type = 'invoice'`,
        )
        .get(args.documentId) as
        | {
            id: number;
            number: string;
            issue_date: string;
            subtotal: number;
            tax_amount: number;
            tax_rate: number;
            exemption: string | null;
            rectification_type: string | null;
            client_tax_id: string | null;
            lines: number;
            rectifying: number | null;
          }
        | undefined;
      if (!doc) throw new Error(`Factura #${String(args.documentId)} no encontrada.`);
      const taxId = issuer();
      if (doc.lines === 0)
        throw new Error("La factura no tiene líneas: añade al menos una antes de emitirla.");
      if (doc.tax_rate === 0 && !doc.exemption)
        throw new Error(
          "La factura no lleva IVA (0 %): indica su «Causa de exención» (exenta E1–E6 o no sujeta N1, N2) antes de emitirla.",
        );
      const values = {
        document_id: doc.id,
        kind: "alta" as const,
        issuer_tax_id: taxId,
        number: doc.number,
        issue_date: agencyDate(doc.issue_date),
        invoice_type: doc.rectifying
          ? (doc.rectification_type ?? "R1")
          : doc.client_tax_id
            ? "F1"
            : "F2",
        tax_total: amount(doc.tax_amount),
        grand_total: amount(doc.subtotal + doc.tax_amount),
      };
      insert(
        { ...values, hash_input: `IDEmisorFactura=${taxId}&NumSerieFactura=${doc.number}` },
        snapshotOf(doc.id, taxId),
      );
      db.prepare("UPDATE documents SET status = 'sent' WHERE id = ? AND status = 'draft'").run(
        doc.id,
      );
      return withDocument(record(doc.id, "alta"));
    },
    cancel_invoice: (args) => {
      const existing = record(args.documentId, "anulacion");
      if (existing) return withDocument(existing);
      const alta = record(args.documentId, "alta");
      if (!alta)
        throw new Error(
          "Esta factura no está emitida: no hay nada que anular (un borrador se puede editar o borrar).",
        );
      insert({
        document_id: alta.document_id,
        kind: "anulacion",
        issuer_tax_id: alta.issuer_tax_id,
        number: alta.number,
        issue_date: alta.issue_date,
        invoice_type: "",
        tax_total: "",
        grand_total: "",
        hash_input: `IDEmisorFacturaAnulada=${alta.issuer_tax_id}&NumSerieFacturaAnulada=${alta.number}`,
      });
      db.prepare("UPDATE documents SET status = 'cancelled' WHERE id = ?").run(alta.document_id);
      return withDocument(record(alta.document_id, "anulacion"));
    },
    get_sending_status: () => {
      const row = db
        .prepare(
          `SELECT count(*) AS pending, coalesce(sum(late), 0) AS late,
                  max(last_error) AS last_error, max(next_attempt_at) AS next_attempt_at
             FROM send_queue WHERE state = 'pending'`,
        )
        .get() as {
        pending: number;
        late: number;
        last_error: string | null;
        next_attempt_at: string | null;
      };
      return row;
    },
    correct_record_sending: (args) => {
      const row = db
        .prepare("SELECT state FROM send_queue WHERE record_id = ?")
        .get(args.recordId) as { state: string } | undefined;
      if (row?.state !== "rejected" && row?.state !== "accepted_with_errors")
        throw "Solo se subsana un registro que la Agencia Tributaria ha rechazado o aceptado con errores.";
      db.prepare("UPDATE send_queue SET state = 'pending', correction = ? WHERE record_id = ?").run(
        row.state === "rejected" ? "rechazo_previo" : "subsanacion",
        args.recordId,
      );
      return null;
    },
    get_invoice_records: (args) => ({
      alta: record(args.documentId, "alta"),
      anulacion: record(args.documentId, "anulacion"),
    }),
    verify_invoice_records: () => {
      const { checked } = db.prepare("SELECT COUNT(*) AS checked FROM invoice_records").get() as {
        checked: number;
      };
      // As the host's verifier: a record made before the one before it in its chain (or whose time
      // cannot be read) breaks the chain.
      const late = db
        .prepare(
          `SELECT id, number, position FROM (
             SELECT id, number, generated_at, row_number() OVER chain AS position,
                    lag(generated_at) OVER chain AS before
               FROM invoice_records WINDOW chain AS (PARTITION BY issuer_tax_id ORDER BY id))
           WHERE before IS NOT NULL AND coalesce(julianday(generated_at) >= julianday(before), 0) = 0
           ORDER BY id LIMIT 1`,
        )
        .get() as { id: number; number: string; position: number } | undefined;
      if (late) return { ok: false, checked, broken: { ...late, reason: "time_order" } };
      return { ok: true, checked, broken: null };
    },
    export_invoice_records: (args) => {
      const rows = db.prepare("SELECT issue_date FROM invoice_records").all() as {
        issue_date: string;
      }[];
      const records = rows.filter(({ issue_date }) => {
        const day = agencyDate(issue_date);
        return day >= String(args.from) && day <= String(args.to);
      }).length;
      return { records, files: records ? [String(args.path)] : [] };
    },
  };
}
