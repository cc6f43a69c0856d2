import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { switchLanguage } from "../../i18n";
import { installAppHost, type AppHost } from "../../testing/appHost";
import { removeFakeHost, type CommandHandler } from "../../testing/fakeHost";
import { TEST_CERTIFICATE } from "../../testing/sendingHost";
import { VerifiableCard } from "./VerifiableCard";
import { defaultExportPeriod, isPeriod, suggestedRecordsName } from "./exportPeriod";

vi.setConfig({ testTimeout: 20000 });

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

const SWITCH = "Registro de facturas verificable";

async function renderCard(
  overrides: Record<string, CommandHandler> = {},
  arrange: (app: AppHost) => void = () => undefined,
) {
  const app = installAppHost(overrides);
  arrange(app);
  render(<VerifiableCard />);
  const toggle = await screen.findByRole("switch", { name: SWITCH });
  return { app, toggle };
}

const enabled = (app: AppHost) =>
  (app.sql.db.prepare("SELECT enabled FROM verifiable_settings").get() as { enabled: number })
    .enabled;
const dialog = () => screen.getByRole("dialog");

describe("the switch", () => {
  it("is off by default and turns on only after the confirmation that explains the lock", async () => {
    const { app, toggle } = await renderCard();
    expect(toggle).toHaveAttribute("aria-checked", "false");
    expect(screen.getByText(/Desactivado: las facturas se editan/)).toBeVisible();

    await userEvent.click(toggle);
    expect(dialog()).toHaveTextContent("ya no podrá modificarse ni eliminarse");
    await userEvent.click(within(dialog()).getByRole("button", { name: "Cancelar" }));
    expect(toggle).toHaveAttribute("aria-checked", "false");
    expect(enabled(app)).toBe(0);

    await userEvent.click(toggle);
    await userEvent.click(within(dialog()).getByRole("button", { name: "Activar" }));
    expect(await screen.findByText("Registro de facturas activado")).toBeVisible();
    expect(toggle).toHaveAttribute("aria-checked", "true");
    expect(enabled(app)).toBe(1);
  });

  it("turns off by keyboard after saying that records and locks are kept", async () => {
    const again = await renderCard({}, (app) =>
      app.sql.db.prepare("UPDATE verifiable_settings SET enabled = 1").run(),
    );
    expect(again.toggle).toHaveAttribute("aria-checked", "true");
    again.toggle.focus();
    await userEvent.keyboard(" ");
    expect(dialog()).toHaveTextContent("Los registros ya hechos se conservan");
    await userEvent.click(within(dialog()).getByRole("button", { name: "Desactivar" }));
    expect(await screen.findByText(/Los registros y bloqueos se conservan/)).toBeVisible();
    expect(enabled(again.app)).toBe(0);
  });

  it("shows the host's refusal and keeps the switch as it was", async () => {
    const { toggle } = await renderCard({
      set_verifiable_settings: () => {
        throw new Error("database is locked");
      },
    });
    await userEvent.click(toggle);
    await userEvent.click(within(dialog()).getByRole("button", { name: "Activar" }));
    expect(await screen.findByText("database is locked")).toBeVisible();
    expect(toggle).toHaveAttribute("aria-checked", "false");
  });

  it.each([
    ["en", "Verifiable invoice records", "Verify records", "Export records…"] as const,
    ["pt", "Registo de faturas verificável", "Verificar registos", "Exportar registos…"] as const,
  ])("speaks %s", async (language, switchName, verify, exportRecords) => {
    await switchLanguage(language);
    installAppHost();
    render(<VerifiableCard />);
    expect(await screen.findByRole("switch", { name: switchName })).toBeVisible();
    expect(screen.getByRole("button", { name: verify })).toBeVisible();
    expect(screen.getByRole("button", { name: exportRecords })).toBeVisible();
  });
});

describe("the verifier", () => {
  it.each([
    [{ ok: true, checked: 3, broken: null }, "Registros correctos: 3 registros comprobados."],
    [{ ok: true, checked: 1, broken: null }, "Registros correctos: 1 registro comprobado."],
    [
      {
        ok: false,
        checked: 2,
        broken: { id: 7, number: "F-2", position: 2, reason: "hash_input" },
      },
      "Registro alterado: F-2 (registro n.º 2, id 7). Sus datos ya no coinciden con el texto con el que se calculó su huella.",
    ],
    [
      {
        ok: false,
        checked: 1,
        broken: { id: 1, number: "F-1", position: 1, reason: "previous_hash" },
      },
      "Registro alterado: F-1 (registro n.º 1, id 1). No enlaza con la huella del registro anterior.",
    ],
    [
      {
        ok: false,
        checked: 2,
        broken: { id: 3, number: "F-3", position: 3, reason: "anchor" },
      },
      "Registro alterado: F-3 (registro n.º 3, id 3). La cadena no termina en el último registro guardado: faltan registros del final o se añadieron por fuera del programa.",
    ],
    [
      {
        ok: false,
        checked: 2,
        broken: { id: 2, number: "F-2", position: 2, reason: "time_order" },
      },
      "Registro alterado: F-2 (registro n.º 2, id 2). Se generó antes que el registro anterior: la hora de la cadena retrocede.",
    ],
    [
      {
        ok: false,
        checked: 1,
        broken: { id: 1, number: "F-1", position: 1, reason: "row_missing" },
      },
      "Registro alterado: F-1 (registro n.º 1, id 1). row_missing",
    ],
  ])("shows %j in the notice", async (answer, shown) => {
    await renderCard({ verify_invoice_records: () => answer });
    await userEvent.click(screen.getByRole("button", { name: "Verificar registros" }));
    expect(await screen.findByText(shown)).toBeVisible();
  });
});

describe("the export", () => {
  it("asks for the file with the period's name and reports what was written", async () => {
    const saveDialog = vi.fn(() => "/home/u/registros.xml");
    const exported = vi.fn(() => ({ records: 4, files: ["/home/u/registros.xml"] }));
    await renderCard({ "plugin:dialog|save": saveDialog, export_invoice_records: exported });
    await userEvent.clear(screen.getByLabelText("Desde"));
    await userEvent.type(screen.getByLabelText("Desde"), "2025-01-01");
    await userEvent.clear(screen.getByLabelText("Hasta"));
    await userEvent.type(screen.getByLabelText("Hasta"), "2025-03-31");
    await userEvent.click(screen.getByRole("button", { name: "Exportar registros…" }));
    expect(await screen.findByText("4 registros exportados: /home/u/registros.xml")).toBeVisible();
    expect(saveDialog).toHaveBeenCalledWith({
      title: "Exportar registros…",
      defaultPath: "registros-2025-01-01_2025-03-31.xml",
      filters: [{ name: "Registros de facturación (XML)", extensions: ["xml"] }],
    });
    expect(exported).toHaveBeenCalledWith({
      from: "2025-01-01",
      to: "2025-03-31",
      path: "/home/u/registros.xml",
    });
  });

  it("refuses a period that ends before it starts, without a dialog", async () => {
    const saveDialog = vi.fn(() => null);
    await renderCard({ "plugin:dialog|save": saveDialog });
    await userEvent.clear(screen.getByLabelText("Desde"));
    await userEvent.type(screen.getByLabelText("Desde"), "2025-04-01");
    await userEvent.clear(screen.getByLabelText("Hasta"));
    await userEvent.type(screen.getByLabelText("Hasta"), "2025-03-31");
    await userEvent.click(screen.getByRole("button", { name: "Exportar registros…" }));
    expect(
      await screen.findByText("La fecha «Desde» debe ser anterior o igual a la fecha «Hasta»."),
    ).toBeVisible();
    expect(saveDialog).not.toHaveBeenCalled();
  });

  it("writes nothing when the dialog is cancelled, and says so when the period holds no record", async () => {
    let answer: string | null = null;
    const exported = vi.fn(() => ({ records: 0, files: [] }));
    await renderCard({ "plugin:dialog|save": () => answer, export_invoice_records: exported });
    const button = screen.getByRole("button", { name: "Exportar registros…" });
    await userEvent.click(button);
    await vi.waitFor(() => expect(button).toBeEnabled());
    expect(exported).not.toHaveBeenCalled();
    expect(screen.queryByRole("status")).toBeNull();

    answer = "/tmp/r.xml";
    await userEvent.click(button);
    expect(await screen.findByText("No hay registros en ese periodo.")).toBeVisible();
  });

  it.each([
    ["2025-01-01", "2025-12-31", true],
    ["2025-03-31", "2025-03-31", true],
    ["2025-04-01", "2025-03-31", false],
    ["", "2025-03-31", false],
  ])("takes %s to %s as a period: %s", (from, to, usable) => {
    expect(isPeriod(from, to)).toBe(usable);
  });

  it("offers the year so far and names the file after the period", () => {
    expect(defaultExportPeriod("2026-12-15")).toEqual({ from: "2026-01-01", to: "2026-12-15" });
    expect(suggestedRecordsName("2026-01-01", "2026-03-31")).toBe(
      "registros-2026-01-01_2026-03-31.xml",
    );
  });
});

describe("the record mode", () => {
  const SEND = "Enviar a la Agencia Tributaria (VERI*FACTU)";
  const LOCAL = "Conservar en este equipo";

  it("keeps the records here by default, in production, and sends only with a certificate", async () => {
    const { app } = await renderCard();
    const send = await screen.findByRole("radio", { name: SEND });
    const local = screen.getByRole("radio", { name: LOCAL });
    expect(local).toBeChecked();
    expect(screen.getByRole("radio", { name: "Producción" })).toBeChecked();
    expect(screen.getByRole("group", { name: "Modo de registro" })).toBeVisible();
    expect(screen.getByRole("group", { name: "Entorno" })).toBeVisible();

    await userEvent.click(send);
    expect(dialog()).toHaveTextContent("hasta el 31 de diciembre de ese año");
    await userEvent.click(within(dialog()).getByRole("button", { name: "Cancelar" }));
    expect(local).toBeChecked();
    expect(app.sending.mode.mode).toBe("local");

    // Without a certificate the host refuses, and says why.
    await userEvent.click(send);
    await userEvent.click(
      within(dialog()).getByRole("button", { name: "Enviar a la Agencia Tributaria" }),
    );
    expect(await screen.findByText(/hace falta un certificado electrónico/)).toBeVisible();
    expect(local).toBeChecked();

    app.sending.certificate = TEST_CERTIFICATE;
    await userEvent.click(send);
    await userEvent.click(
      within(dialog()).getByRole("button", { name: "Enviar a la Agencia Tributaria" }),
    );
    expect(
      await screen.findByText("Los registros se enviarán a la Agencia Tributaria."),
    ).toBeVisible();
    expect(send).toBeChecked();
    expect(app.sending.mode.mode).toBe("send");

    await userEvent.click(screen.getByRole("radio", { name: "Pruebas" }));
    expect(await screen.findByText("Entorno cambiado: Pruebas.")).toBeVisible();
    expect(app.sending.mode).toMatchObject({ mode: "send", environment: "test" });
  });

  it("shows the year's lock and the host's reason when the way back is refused", async () => {
    const { app } = await renderCard({}, (host) => {
      host.sending.certificate = TEST_CERTIFICATE;
      host.sending.mode = {
        mode: "send",
        environment: "production",
        first_sent_on: "2026-03-01",
        locked_until: "2026-12-31",
      };
    });
    expect(await screen.findByText(/se mantiene hasta el 31\/12\/2026/)).toBeVisible();
    await userEvent.click(screen.getByRole("radio", { name: LOCAL }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(await screen.findByText(/31 de diciembre de 2026/)).toBeVisible();
    expect(screen.getByRole("radio", { name: SEND })).toBeChecked();
    expect(app.sending.mode.mode).toBe("send");
  });
});
