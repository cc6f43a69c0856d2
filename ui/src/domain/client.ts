/** A client's details as a document carries them (in memory only; documents store `client_id`). */
export interface Client {
  id: number;
  name: string;
  tax_id: string | null;
  address?: string | null;
  email: string | null;
  phone?: string | null;
  notes?: string | null;
  created_at: string;
  updated_at: string;
}

/** One client as the directory lists it. */
export type ClientEntry = Pick<Client, "id" | "name" | "tax_id" | "email">;
