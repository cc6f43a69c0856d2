import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { switchLanguage } from "../../i18n";
import { installAppHost, type AppHost } from "../../testing/appHost";
import { removeFakeHost } from "../../testing/fakeHost";
import { TEST_CERTIFICATE } from "../../testing/sendingHost";
import { CertificateCard } from "./CertificateCard";

vi.setConfig({ testTimeout: 20000 });

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

const PATH = "/home/ana/certificados/ana.p12";
const WRONG = "La contraseña del certificado no es correcta.";

/**
 * The card over a host whose file dialog gives PATH and whose certificate opens with "prueba"; the
 * certificate's tax id is `taxId`, the issuer's 99999910G.
 */
async function renderCard(taxId = "99999910G") {
  const app: AppHost = installAppHost();
  const offered = { ...TEST_CERTIFICATE, tax_id: taxId };
  Object.assign(app.handlers, {
    "plugin:dialog|open": () => PATH,
    inspect_certificate: (args: Record<string, unknown>) => {
      if (args.password !== "prueba") throw new Error(WRONG);
      return { ...offered, needs_representative: taxId !== "99999910G" };
    },
    import_certificate: (args: Record<string, unknown>) => {
      if (args.password !== "prueba") throw new Error(WRONG);
      if (taxId !== "99999910G" && args.representative !== true)
        throw new Error("confirma que actúas como su representante");
      app.sending.certificate = { ...offered, representative: args.representative === true };
      return app.sending.certificate;
    },
  });
  render(<CertificateCard />);
  expect(await screen.findByText("No hay ningún certificado importado.")).toBeVisible();
  return app;
}

async function importWith(password: string) {
  await userEvent.click(screen.getByRole("button", { name: "Importar certificado…" }));
  const dialog = await screen.findByRole("dialog", { name: "ana.p12" });
  const field = within(dialog).getByLabelText("Contraseña del certificado");
  expect(field).toHaveAttribute("type", "password");
  expect(field).toHaveFocus();
  await userEvent.clear(field);
  await userEvent.type(field, password);
  await userEvent.click(within(dialog).getByRole("button", { name: "Importar" }));
  return dialog;
}

describe("the certificate card", () => {
  it("imports the chosen .p12/.pfx with its password and shows holder, NIF, issuer and expiry", async () => {
    const app = await renderCard();
    const dialog = await importWith("otra");
    expect(await within(dialog).findByRole("alert")).toHaveTextContent(WRONG);
    expect(app.sending.certificate).toBeNull();

    const open = app.calls.find((call) => call.cmd === "plugin:dialog|open");
    expect(open?.args.filters).toEqual([
      { name: "Certificado PKCS#12", extensions: ["p12", "pfx"] },
    ]);

    await userEvent.clear(within(dialog).getByLabelText("Contraseña del certificado"));
    await userEvent.type(within(dialog).getByLabelText("Contraseña del certificado"), "prueba");
    await userEvent.click(within(dialog).getByRole("button", { name: "Importar" }));
    expect(
      await screen.findByText("Certificado importado: PRUEBA USUARIO - 99999910G."),
    ).toBeVisible();
    expect(screen.queryByRole("dialog")).toBeNull();
    const details = screen.getByText("Titular").closest("dl")!;
    for (const text of [
      "PRUEBA USUARIO - 99999910G",
      "99999910G",
      "Autoridad de pruebas",
      "18/12/2028",
    ])
      expect(within(details).getByText(text)).toBeVisible();
    expect(within(details).getByText("NIF")).toBeVisible();
  });

  it("asks a holder of another tax id to confirm acting as the issuer's representative", async () => {
    const app = await renderCard("00000000T");
    const dialog = await importWith("prueba");
    const question = await within(dialog).findByRole("checkbox", {
      name: "El NIF del certificado (00000000T) no es el del emisor: confirmo que actúo como su representante.",
    });
    expect(app.sending.certificate).toBeNull();
    await userEvent.click(within(dialog).getByRole("button", { name: "Importar" }));
    expect(within(dialog).getByRole("alert")).toHaveTextContent("Marca la casilla");
    expect(app.sending.certificate).toBeNull();

    await userEvent.click(question);
    await userEvent.click(within(dialog).getByRole("button", { name: "Importar" }));
    expect(await screen.findByText("Actúas como representante del emisor.")).toBeVisible();
    expect(app.sending.certificate?.representative).toBe(true);
  });

  it("removes the certificate only after asking", async () => {
    const app = await renderCard();
    await importWith("prueba");
    const remove = await screen.findByRole("button", { name: "Quitar certificado" });

    await userEvent.click(remove);
    await userEvent.click(
      within(screen.getByRole("dialog")).getByRole("button", { name: "Cancelar" }),
    );
    expect(app.sending.certificate).not.toBeNull();

    await userEvent.click(remove);
    const question = screen.getByRole("dialog");
    expect(question).toHaveTextContent("el certificado y su contraseña");
    await userEvent.click(within(question).getByRole("button", { name: "Quitar certificado" }));
    expect(await screen.findByText("No hay ningún certificado importado.")).toBeVisible();
    expect(app.sending.certificate).toBeNull();
  });

  it("asks for this session's password when the desktop keeps none", async () => {
    const app = installAppHost();
    app.sending.certificate = { ...TEST_CERTIFICATE, password_available: false };
    app.handlers.unlock_certificate = (args) => {
      if (args.password !== "prueba") throw new Error(WRONG);
      return { ...TEST_CERTIFICATE, password_available: true };
    };
    render(<CertificateCard />);
    expect(
      await screen.findByText("Falta la contraseña del certificado en esta sesión."),
    ).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Introducir la contraseña" }));
    const dialog = screen.getByRole("dialog");
    await userEvent.type(within(dialog).getByLabelText("Contraseña del certificado"), "prueba");
    await userEvent.click(within(dialog).getByRole("button", { name: "Aceptar" }));
    expect(await screen.findByText("Contraseña aceptada para esta sesión.")).toBeVisible();
    expect(screen.queryByText("Falta la contraseña del certificado en esta sesión.")).toBeNull();
  });
});
