import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { switchLanguage } from "../i18n";
import { installFakeHost, removeFakeHost, type CommandHandler } from "../testing/fakeHost";
import { EinvoiceDialog } from "./EinvoiceDialog";
import { einvoiceFileName, refusalLines } from "./exportEinvoice";

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

function renderDialog(handlers: Record<string, CommandHandler>, language?: "es") {
  const host = installFakeHost(handlers);
  const onClose = vi.fn();
  render(<EinvoiceDialog documentId={7} number="F 2025/1" onClose={onClose} language={language} />);
  return { host, onClose };
}

const EXPORT = { name: "Exportar…" };

describe("the electronic invoice dialog", () => {
  it("asks for the file, has the host write the UBL there and says where", async () => {
    const save = vi.fn(() => "/home/u/factura.xml");
    const write = vi.fn(() => ({
      format: "ubl",
      path: "/home/u/factura.xml",
      document: "Invoice",
    }));
    renderDialog({ "plugin:dialog|save": save, export_einvoice: write });
    expect(screen.getByRole("radio", { name: /UBL 2.1/ })).toBeChecked();
    await userEvent.click(screen.getByRole("button", EXPORT));
    expect(await screen.findByRole("status")).toHaveTextContent("Guardada en /home/u/factura.xml");
    expect(save).toHaveBeenCalledWith({
      defaultPath: "factura-F-2025-1.xml",
      filters: [{ name: "XML", extensions: ["xml"] }],
    });
    expect(write).toHaveBeenCalledWith({
      documentId: 7,
      format: "ubl",
      path: "/home/u/factura.xml",
    });
    expect(screen.getByRole("button", { name: "Cerrar" })).toBeVisible();
  });

  it("lists the host's refusal field by field, and writes nothing when the save dialog is cancelled", async () => {
    let path: string | null = null;
    const write = vi.fn(() => {
      throw new Error(
        "No se puede exportar la factura electrónica:\nNIF del cliente: falta.\nDirección del cliente: falta.",
      );
    });
    const { host } = renderDialog({ "plugin:dialog|save": () => path, export_einvoice: write });
    await userEvent.click(screen.getByRole("button", EXPORT));
    expect(host.commandNames()).toEqual(["plugin:dialog|save"]);
    expect(screen.queryByRole("alert")).toBeNull();

    path = "/home/u/f.xml";
    await userEvent.click(screen.getByRole("button", EXPORT));
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("No se puede exportar la factura electrónica:");
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual([
      "NIF del cliente: falta.",
      "Dirección del cliente: falta.",
    ]);
  });

  it("speaks the interface's language, or Spanish inside the editor", async () => {
    await switchLanguage("en");
    renderDialog({});
    expect(screen.getByRole("dialog")).toHaveAccessibleName("Electronic invoice F 2025/1");
    expect(screen.getByRole("button", { name: "Export…" })).toBeVisible();
    removeFakeHost();
    renderDialog({}, "es");
    expect(screen.getByRole("dialog", { name: "Factura electrónica F 2025/1" })).toBeVisible();
  });
});

describe("the export's pieces", () => {
  it.each([
    ["F-2025-1", "factura-F-2025-1.xml"],
    ["A/B: 3", "factura-A-B-3.xml"],
    ["  ", "factura-sin-numero.xml"],
  ])("names the file of invoice %j %j", (number, name) => {
    expect(einvoiceFileName(number)).toBe(name);
  });

  it("splits a refusal by field into its lines and keeps any other failure whole", () => {
    expect(refusalLines("No se puede exportar:\nA: falta.\nB: falta.")).toEqual([
      "A: falta.",
      "B: falta.",
    ]);
    expect(refusalLines("La factura no existe.")).toEqual(["La factura no existe."]);
  });
});
