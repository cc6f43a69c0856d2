import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Client } from "../domain/client";
import { switchLanguage } from "../i18n";
import { ClientEditDialog } from "./ClientEditDialog";
import { ClientNotFoundError, type ClientEdit } from "./repository";

// Whole screens over a real SQLite database: allow for a busy machine.
vi.setConfig({ testTimeout: 20000 });

const client: Client = {
  id: 7,
  name: "Acme SL",
  tax_id: "B12345674",
  email: "hola@acme.es",
  phone: null,
  address: "Calle Mayor 1\n28001 Madrid",
  notes: null,
  created_at: "2026-01-01 10:00:00",
  updated_at: "2026-01-01 10:00:00",
};

let outside: HTMLButtonElement;

function renderDialog(onSave = vi.fn<(edit: ClientEdit) => Promise<void>>(async () => {})) {
  const onCancel = vi.fn();
  outside = document.createElement("button");
  document.body.append(outside);
  outside.focus();
  const view = render(<ClientEditDialog client={client} onSave={onSave} onCancel={onCancel} />);
  return { onSave, onCancel, outside, ...view };
}

const field = (label: string) => screen.getByLabelText(label);
const saveButton = () => screen.getByRole("button", { name: "Guardar cambios" });

afterEach(async () => {
  cleanup();
  outside.remove();
  await switchLanguage("es");
});

describe("the client edit form", () => {
  it("is a labelled dialog holding the client's every detail, focus on the name", () => {
    renderDialog();
    expect(screen.getByRole("dialog", { name: "Editar cliente" })).toBeVisible();
    expect(field("Nombre")).toHaveFocus();
    expect(field("Nombre")).toHaveValue("Acme SL");
    expect(field("NIF")).toHaveValue("B12345674");
    expect(field("Email")).toHaveAttribute("type", "email");
    expect(field("Teléfono")).toHaveValue("");
    expect(field("Dirección").tagName).toBe("TEXTAREA");
    expect(field("Dirección")).toHaveValue("Calle Mayor 1\n28001 Madrid");
    expect(field("Notas").tagName).toBe("TEXTAREA");
    for (const label of ["Nombre", "NIF", "Email", "Teléfono", "Dirección", "Notas"]) {
      expect(document.querySelector(`label[for="${field(label).id}"]`)).toHaveTextContent(label);
    }
  });

  it("hands the edited texts to onSave as typed, line breaks included", async () => {
    const { onSave } = renderDialog();
    await userEvent.type(field("Teléfono"), " 600 111 222 ");
    await userEvent.clear(field("Dirección"));
    await userEvent.type(field("Dirección"), "Rúa Nova 2{Enter}15701 Santiago");
    await userEvent.click(saveButton());
    expect(onSave).toHaveBeenCalledWith({
      name: "Acme SL",
      tax_id: "B12345674",
      email: "hola@acme.es",
      phone: " 600 111 222 ",
      address: "Rúa Nova 2\n15701 Santiago",
      notes: "",
    });
  });

  it("keeps Tab inside, cancels with Escape and gives focus back", async () => {
    const { onCancel, outside, unmount } = renderDialog();
    await userEvent.tab({ shift: true });
    expect(saveButton()).toHaveFocus();
    await userEvent.tab();
    expect(field("Nombre")).toHaveFocus();
    await userEvent.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledOnce();
    unmount();
    expect(outside).toHaveFocus();
  });

  it.each([
    ["12345678A", true],
    ["B12345675", true],
    ["12345678Z", false],
    ["FR40303265045", false],
  ])("hints at a wrong control character for %s (%s) and still saves", async (taxId, hinted) => {
    const { onSave } = renderDialog();
    await userEvent.clear(field("NIF"));
    await userEvent.type(field("NIF"), taxId);
    const hint = screen.queryByText(/no corresponde a un NIF, NIE o CIF español/);
    expect(hint !== null).toBe(hinted);
    if (hint) expect(field("NIF")).toHaveAccessibleDescription(hint.textContent);
    await userEvent.click(saveButton());
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ tax_id: taxId }));
  });

  it("shows a failure, stays open and can save again", async () => {
    const onSave = vi
      .fn<(edit: ClientEdit) => Promise<void>>()
      .mockRejectedValueOnce(new Error("El nombre es obligatorio"))
      .mockResolvedValueOnce(undefined);
    renderDialog(onSave);
    await userEvent.clear(field("Nombre"));
    await userEvent.type(field("Nombre"), "   ");
    await userEvent.click(saveButton());
    expect(await screen.findByRole("alert")).toHaveTextContent("El nombre es obligatorio");
    expect(saveButton()).toBeEnabled();
    await userEvent.click(saveButton());
    expect(onSave).toHaveBeenCalledTimes(2);
  });

  it("says so in the interface language when the client was deleted meanwhile", async () => {
    await switchLanguage("en");
    renderDialog(vi.fn(() => Promise.reject(new ClientNotFoundError(7))));
    await userEvent.click(screen.getByRole("button", { name: "Save changes" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "This client no longer exists: it was deleted while you were editing it. Nothing was saved.",
    );
    await waitFor(() => expect(screen.getByRole("button", { name: "Save changes" })).toBeEnabled());
  });
});

describe("a public administration", () => {
  it("shows its three DIR3 units only when ticked and stores them before the other details", async () => {
    const order: string[] = [];
    const onSave = vi.fn(async () => {
      order.push("client");
    });
    const onSaveDir3 = vi.fn(async () => {
      order.push("dir3");
    });
    render(
      <ClientEditDialog
        client={client}
        onSave={onSave}
        onSaveDir3={onSaveDir3}
        onCancel={vi.fn()}
      />,
    );
    outside = document.createElement("button");
    expect(screen.queryByLabelText("Oficina contable")).toBeNull();
    await userEvent.click(screen.getByRole("checkbox", { name: "Administración pública" }));
    await userEvent.type(field("Oficina contable"), "l01280796");
    await userEvent.type(field("Órgano gestor"), "L0128079");
    await userEvent.type(field("Unidad tramitadora"), "LA0001234");
    await userEvent.click(saveButton());
    expect(field("Órgano gestor")).toHaveAttribute("aria-invalid", "true");
    expect(field("Oficina contable")).toHaveAttribute("aria-invalid", "false");
    expect(screen.getByRole("alert")).toHaveTextContent("Un código DIR3 tiene 9 letras o cifras");
    expect(onSave).not.toHaveBeenCalled();

    await userEvent.type(field("Órgano gestor"), "6");
    await userEvent.click(saveButton());
    await waitFor(() => expect(order).toEqual(["dir3", "client"]));
    expect(onSaveDir3).toHaveBeenCalledWith({
      accounting_office: "l01280796",
      managing_body: "L01280796",
      processing_unit: "LA0001234",
    });
  });

  it("starts ticked with the stored units, and unticking forgets them", async () => {
    const onSaveDir3 = vi.fn(async () => {});
    const dir3 = {
      accounting_office: "E04921301",
      managing_body: "E04921301",
      processing_unit: "E04921301",
    };
    render(
      <ClientEditDialog
        client={client}
        dir3={dir3}
        onSave={vi.fn(async () => {})}
        onSaveDir3={onSaveDir3}
        onCancel={vi.fn()}
      />,
    );
    outside = document.createElement("button");
    expect(screen.getByRole("checkbox", { name: "Administración pública" })).toBeChecked();
    expect(field("Unidad tramitadora")).toHaveValue("E04921301");
    await userEvent.click(screen.getByRole("checkbox", { name: "Administración pública" }));
    await userEvent.click(saveButton());
    await waitFor(() => expect(onSaveDir3).toHaveBeenCalledWith(null));
  });
});
