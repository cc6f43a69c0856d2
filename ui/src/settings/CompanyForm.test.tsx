import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { switchLanguage } from "../i18n";
import { installFakeHost, removeFakeHost, type FakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { CompanyForm } from "./CompanyForm";
import { defaultSettings, type CompanySettings } from "../domain/companySettings";

// The whole form, its cards and the currency list, over a real SQLite database: allow for a busy machine.
vi.setConfig({ testTimeout: 20000 });

const stored: CompanySettings = {
  ...defaultSettings(),
  company_name: "Acme Consulting SL",
  tax_name: "Tasa local",
  currency_code: "ESP",
  currency_symbol: "Pta",
  address: null,
  email: null,
  phone: null,
  logo_path: "assets/user_logo.png",
  invoice_prefix: "FAC-",
  next_invoice_no: 42,
  next_quote_no: 7,
};

interface HostState {
  record: Partial<CompanySettings> | null | Error;
  saveFailure: string | null;
  dialogAnswer: string | string[] | null;
  copyFailure: string | null;
}

let state: HostState;
let host: FakeHost;
let sql: SqliteService;

function installHost() {
  sql = createSqliteService();
  host = installFakeHost({
    // The payment details beside the record live in the database.
    ...sql.handlers,
    get_company_settings: () => {
      if (state.record instanceof Error) throw state.record;
      return state.record;
    },
    save_company_settings: () => {
      if (state.saveFailure !== null) throw new Error(state.saveFailure);
      return null;
    },
    resolve_asset_path: (args) => `/home/ana/.local/share/tallio/${String(args.relative)}`,
    "plugin:dialog|open": () => state.dialogAnswer,
    copy_logo_to_assets: () => {
      if (state.copyFailure !== null) throw new Error(state.copyFailure);
      return "assets/user_logo.png";
    },
  });
}

/** The records sent to save_company_settings, in order. */
function savedRecords(): CompanySettings[] {
  return host.calls
    .filter((call) => call.cmd === "save_company_settings")
    .map((call) => call.args.settings as CompanySettings);
}

async function renderLoaded(nameLabel = "Nombre de la empresa") {
  render(<CompanyForm />);
  return screen.findByLabelText(nameLabel);
}

const saveButton = () => screen.getByRole("button", { name: "Guardar configuración" });
const uploadButton = () => screen.getByRole("button", { name: "Subir logo" });
const optionTexts = (select: HTMLElement) =>
  within(select)
    .getAllByRole("option")
    .map((option) => option.textContent);

beforeEach(() => {
  state = { record: stored, saveFailure: null, dialogAnswer: null, copyFailure: null };
  installHost();
});
afterEach(async () => {
  vi.useRealTimers();
  removeFakeHost();
  await switchLanguage("es");
});

describe("opening the company form", () => {
  it("lays the stored record over the defaults and lists its unlisted tax name and currency first", async () => {
    state.record = { company_name: "Acme", tax_name: "Tasa local", currency_code: "ESP" };
    render(<CompanyForm />);
    expect(screen.getByText("Cargando configuración…")).toBeVisible();
    expect(await screen.findByLabelText("Nombre de la empresa")).toHaveValue("Acme");
    expect(screen.getByLabelText("Etiqueta ID")).toHaveValue("NIF");
    expect(screen.getByLabelText("Tipo impositivo (%)")).toHaveValue(21);
    expect(screen.getByLabelText("Símbolo")).toHaveValue("€");

    const taxName = screen.getByLabelText("Nombre del impuesto");
    expect(taxName).toHaveValue("Tasa local");
    expect(optionTexts(taxName)).toHaveLength(46);
    expect(optionTexts(taxName).slice(0, 2)).toEqual([
      "Tasa local",
      "IVA — España, México, Argentina, Chile, Colombia…",
    ]);
    const currency = screen.getByLabelText("Moneda");
    expect(currency).toHaveValue("ESP");
    expect(optionTexts(currency)[0]).toBe("ESP");
    expect(optionTexts(currency)).toContain("EUR — euro (€)");
  });

  it("adds nothing to the lists for a stored preset and a listed currency", async () => {
    state.record = { tax_name: "IVA", currency_code: "EUR" };
    await renderLoaded();
    expect(optionTexts(screen.getByLabelText("Nombre del impuesto"))).toHaveLength(45);
    expect(optionTexts(screen.getByLabelText("Moneda"))[0]).not.toBe("EUR");
  });

  it("names the currencies in the new language after a switch, keeping the stored symbol", async () => {
    state.record = { currency_code: "USD", currency_symbol: "US$" };
    await renderLoaded();
    const currency = screen.getByLabelText("Moneda");
    expect(optionTexts(currency)).toContain("USD — dólar estadounidense ($)");
    await act(() => switchLanguage("en"));
    expect(optionTexts(screen.getByLabelText("Currency"))).toContain("USD — US Dollar ($)");
    expect(screen.getByLabelText("Symbol")).toHaveValue("US$");
  });

  it("shows the stored logo through the asset address and empty fields for missing contact details", async () => {
    await renderLoaded();
    const preview = document.querySelector("img");
    expect(preview).toHaveAttribute(
      "src",
      `asset://localhost/${encodeURIComponent("/home/ana/.local/share/tallio/assets/user_logo.png")}`,
    );
    expect(preview).toHaveAttribute("alt", "");
    for (const label of ["Dirección", "Email", "Teléfono"]) {
      expect(screen.getByLabelText(label)).toHaveValue("");
    }
  });

  it("shows the failure and keeps save and upload off when the record cannot be read", async () => {
    state.record = new Error("get_company_settings: database is locked");
    await renderLoaded();
    expect(screen.getByRole("status")).toHaveTextContent(
      "get_company_settings: database is locked",
    );
    expect(screen.getByLabelText("Nombre de la empresa")).toHaveValue("");
    expect(saveButton()).toBeDisabled();
    expect(uploadButton()).toBeDisabled();
  });
});

describe("editing and saving", () => {
  it("saves the whole record, counters included, with a replaced symbol and an emptied rate as 0", async () => {
    await switchLanguage("en");
    await renderLoaded("Company name");
    const symbol = screen.getByLabelText("Symbol");
    await userEvent.clear(symbol);
    await userEvent.type(symbol, "US$");
    await userEvent.selectOptions(screen.getByLabelText("Currency"), "USD");
    expect(symbol).toHaveValue("$");
    await userEvent.clear(screen.getByLabelText("Tax rate (%)"));
    expect(screen.getByLabelText("Tax rate (%)")).toHaveValue(null);
    await userEvent.type(
      screen.getByLabelText("Default withholding / IRPF (%)"),
      "{Backspace}15.5",
    );
    await userEvent.click(screen.getByRole("button", { name: "Save settings" }));

    expect(await screen.findByText("Settings saved")).toBeVisible();
    expect(savedRecords()).toEqual([
      {
        ...stored,
        currency_code: "USD",
        currency_symbol: "$",
        tax_rate: 0,
        default_irpf: 15.5,
      },
    ]);
  });

  it("keeps a hand-edited symbol when the unlisted stored currency is picked again", async () => {
    await renderLoaded();
    const symbol = screen.getByLabelText("Símbolo");
    await userEvent.clear(symbol);
    await userEvent.type(symbol, "₧");
    await userEvent.selectOptions(screen.getByLabelText("Moneda"), "ESP");
    expect(screen.getByLabelText("Moneda")).toHaveValue("ESP");
    expect(symbol).toHaveValue("₧");
    await userEvent.click(saveButton());
    await screen.findByText("Configuración guardada");
    expect(savedRecords()).toEqual([{ ...stored, currency_symbol: "₧" }]);
  });

  it("stores the payment days, refuses anything but a whole number of days, and clears them when emptied", async () => {
    const storedDays = () =>
      sql.db.prepare("SELECT due_days FROM payment_details WHERE id = 1").get();
    await renderLoaded();
    const days = screen.getByLabelText("Días de pago");
    expect(days).toHaveValue("");
    for (const typed of ["abc", "0", "12,5", "3651"]) {
      await userEvent.clear(days);
      await userEvent.type(days, typed);
      await userEvent.click(saveButton());
      expect(
        await screen.findByText("Los días de pago son un número entero de 1 a 3650, o nada."),
      ).toBeVisible();
      expect(storedDays()).toEqual({ due_days: null });
    }
    expect(savedRecords()).toEqual([]);
    await userEvent.clear(days);
    await userEvent.type(days, " 30 ");
    await userEvent.click(saveButton());
    await screen.findByText("Configuración guardada");
    expect(storedDays()).toEqual({ due_days: 30 });
    await userEvent.clear(days);
    await userEvent.click(saveButton());
    await vi.waitFor(() => expect(storedDays()).toEqual({ due_days: null }));
  });

  it("shows the host's message when saving fails and keeps the edits", async () => {
    state.saveFailure = "save_company_settings: disk I/O error";
    await renderLoaded();
    await userEvent.type(screen.getByLabelText("Teléfono"), "+34 600");
    await userEvent.click(saveButton());
    expect(await screen.findByText("save_company_settings: disk I/O error")).toBeVisible();
    expect(screen.getByLabelText("Teléfono")).toHaveValue("+34 600");
    expect(saveButton()).toBeEnabled();
  });

  it("hides each notice 3200 ms after it was shown, a newer one replacing it", async () => {
    await renderLoaded();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => fireEvent.click(saveButton()));
    expect(screen.getByRole("status")).toHaveTextContent("Configuración guardada");

    await act(async () => vi.advanceTimersByTime(2000));
    state.saveFailure = "save_company_settings: disk full";
    await act(async () => fireEvent.click(saveButton()));
    expect(screen.getByRole("status")).toHaveTextContent("save_company_settings: disk full");
    expect(screen.getByRole("status")).not.toHaveTextContent("Configuración guardada");

    await act(async () => vi.advanceTimersByTime(3199));
    expect(screen.getByRole("status")).toHaveTextContent("save_company_settings: disk full");
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });
});

describe("uploading a logo", () => {
  it("copies the chosen image, saves the unsaved edits with it and shows the new preview", async () => {
    state.record = { ...stored, logo_path: null };
    await renderLoaded();
    expect(document.querySelector("img")).toBeNull();
    await userEvent.clear(screen.getByLabelText("Nombre de la empresa"));
    await userEvent.type(screen.getByLabelText("Nombre de la empresa"), "Acme Studio");
    state.dialogAnswer = "/home/ana/Imágenes/logo.jpeg";
    await userEvent.click(uploadButton());

    expect(await screen.findByText("Configuración guardada")).toBeVisible();
    const open = host.calls.find((call) => call.cmd === "plugin:dialog|open");
    expect(open?.args).toEqual({
      title: "Subir logo",
      multiple: false,
      directory: false,
      filters: [{ name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "gif"] }],
    });
    expect(host.calls.find((call) => call.cmd === "copy_logo_to_assets")?.args).toEqual({
      sourcePath: "/home/ana/Imágenes/logo.jpeg",
    });
    expect(savedRecords()).toEqual([
      { ...stored, company_name: "Acme Studio", logo_path: "assets/user_logo.png" },
    ]);
    expect(document.querySelector("img")?.getAttribute("src")).toContain("user_logo.png");
    expect(uploadButton()).toBeEnabled();
  });

  it.each([
    ["the dialog is cancelled", null],
    ["the dialog gives several paths", ["/a.png", "/b.png"]],
  ])("does nothing when %s", async (_, answer) => {
    await renderLoaded();
    state.dialogAnswer = answer;
    await userEvent.click(uploadButton());
    expect(uploadButton()).toBeEnabled();
    expect(host.commandNames()).not.toContain("copy_logo_to_assets");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("shows the copy failure and saves nothing", async () => {
    state.dialogAnswer = "/tmp/logo.bmp";
    state.copyFailure = "unsupported image type";
    await renderLoaded();
    await userEvent.click(uploadButton());
    expect(await screen.findByText("unsupported image type")).toBeVisible();
    expect(savedRecords()).toEqual([]);
  });

  it("keeps the old preview when saving after the copy fails", async () => {
    state.dialogAnswer = "/tmp/logo.png";
    state.saveFailure = "save_company_settings: database is locked";
    await renderLoaded();
    const before = document.querySelector("img")?.getAttribute("src");
    host.calls.length = 0;
    await userEvent.click(uploadButton());
    expect(await screen.findByText("save_company_settings: database is locked")).toBeVisible();
    expect(host.commandNames()).toEqual([
      "plugin:dialog|open",
      "copy_logo_to_assets",
      "save_company_settings",
    ]);
    expect(document.querySelector("img")?.getAttribute("src")).toBe(before);
  });
});

describe("changing the issuer's tax id", () => {
  /** An invoice record of the issuer B12345674, as issuing leaves it. */
  function recordExists() {
    sql.db.exec(
      `INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) VALUES ('invoice', 'F-1', '2025-03-05', '€', 'IVA', 21);
       INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type,
         tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot)
       VALUES (1, 'alta', 'B12345674', 'F-1', '05-03-2025', 'F1', '21.00', '121.00', '', 'x', 'H',
         '2025-03-05T10:00:00+01:00', '{}')`,
    );
  }

  it.each([
    ["no record exists yet", false, "A58818501"],
    ["the same tax id is written differently", true, "es-b12345674"],
  ])("saves without asking when %s", async (_, recorded, typed) => {
    state.record = { ...stored, tax_id_value: "B12345674" };
    if (recorded) recordExists();
    await renderLoaded();
    await userEvent.clear(screen.getByLabelText("Valor ID"));
    await userEvent.type(screen.getByLabelText("Valor ID"), typed);
    await userEvent.click(saveButton());
    await screen.findByText("Configuración guardada");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(savedRecords().map((record) => record.tax_id_value)).toEqual([typed]);
  });

  it("asks first while records exist, saying a new chain starts, and saves only when accepted", async () => {
    state.record = { ...stored, tax_id_value: "B12345674" };
    recordExists();
    await renderLoaded();
    await userEvent.clear(screen.getByLabelText("Valor ID"));
    await userEvent.type(screen.getByLabelText("Valor ID"), "A58818501");

    await userEvent.click(saveButton());
    const question = await screen.findByRole("dialog");
    expect(question).toHaveTextContent(
      "Vas a cambiar el NIF del emisor de B12345674 a A58818501. Las facturas que emitas a partir de ahora empezarán una cadena de registros nueva para el NIF A58818501",
    );
    await userEvent.click(within(question).getByRole("button", { name: "Cancelar" }));
    expect(savedRecords()).toEqual([]);
    expect(screen.getByLabelText("Valor ID")).toHaveValue("A58818501");

    // A logo upload stores the form's edits too: it asks the same, and a refusal copies nothing.
    state.dialogAnswer = "/home/ana/logo.png";
    await userEvent.click(uploadButton());
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Cancelar" }),
    );
    expect(host.commandNames()).not.toContain("copy_logo_to_assets");

    await userEvent.click(saveButton());
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Cambiar el NIF" }),
    );
    await screen.findByText("Configuración guardada");
    expect(savedRecords().map((record) => record.tax_id_value)).toEqual(["A58818501"]);
  });
});
