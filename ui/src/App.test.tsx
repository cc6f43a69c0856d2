import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { App } from "./App";
import { switchLanguage } from "./i18n";
import * as host from "./bridge/host";
import { installFakeHost, removeFakeHost, type CommandHandler } from "./testing/fakeHost";
import { createSqliteService } from "./testing/sqliteService";

vi.mock("./bridge/host", async (importOriginal) => {
  const original = await importOriginal<typeof import("./bridge/host")>();
  return { ...original, invoke: vi.fn(original.invoke) };
});

const appData = () => ({
  data_dir: "/d",
  config_dir: "/c",
  config_path: "/c/config.json",
  assets_dir: "/d/assets",
  db_filename: "app_data.db",
  db_hint: "/c/app_data.db",
});

function installHost(overrides: Record<string, CommandHandler> = {}) {
  const sql = createSqliteService();
  return installFakeHost({
    ensure_app_data: appData,
    get_locale_pref: () => "es",
    get_company_settings: () => null,
    // The records' check at start, as the host answers it over a database without records.
    verify_invoice_records: () => ({ ok: true, checked: 0, broken: null }),
    ...sql.handlers,
    ...overrides,
  });
}

function sidebarLabels(): string[] {
  const nav = screen.getByRole("navigation", { name: "Main" });
  return within(nav)
    .getAllByRole("button")
    .map((button) => button.textContent ?? "");
}

beforeEach(() => {
  vi.mocked(host.invoke).mockClear();
});
afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

describe("outside the desktop host", () => {
  it("shows the host-required page and calls nothing", async () => {
    render(<App />);
    expect(
      screen.getByRole("heading", { name: "Откройте окно приложения, не браузер" }),
    ).toBeVisible();
    expect(screen.getByText("Найдите окно «TALLIO Local» в Dock / Mission Control")).toBeVisible();
    expect(
      screen.getByText("Работайте там: Dashboard, Clientes, Documentos, Configuración"),
    ).toBeVisible();
    expect(screen.getByText("Эту вкладку браузера можно закрыть")).toBeVisible();
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
    expect(host.invoke).not.toHaveBeenCalled();
  });

  it("counts the host's marker alone as being inside", async () => {
    window.__TALLIO_HOST__ = true;
    render(<App />);
    expect(screen.queryByText("Откройте окно приложения, не браузер")).toBeNull();
    expect(await screen.findByRole("heading", { name: "Init failed" })).toBeVisible();
  });
});

describe("start-up inside the host", () => {
  it("prepares the folder, opens the database, restores the language, then shows the overview", async () => {
    const fake = installHost();
    render(<App />);
    expect(screen.getByText("Cargando…")).toBeVisible();
    expect(await screen.findByRole("navigation", { name: "Main" })).toBeVisible();
    // The database connection is opened once per page life, so only the first test here sees the load.
    // The overview's own reads follow once the shell is shown.
    const sent = fake.commandNames().filter((name) => name !== "plugin:sql|load");
    expect(sent.slice(0, 3)).toEqual(["ensure_app_data", "plugin:sql|select", "get_locale_pref"]);
    expect(sidebarLabels()).toEqual([
      "Resumen",
      "Documentos",
      "Clientes",
      "Productos y servicios",
      "Facturas recurrentes",
      "Gastos",
      "Configuración",
      "Informes",
    ]);
    expect(screen.getByRole("button", { name: "Resumen" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByText("Local-first · SQLite")).toBeVisible();
    expect(screen.getByText("Facturación local-first")).toBeVisible();
  });

  it.each([
    [
      "en",
      [
        "Overview",
        "Documents",
        "Clients",
        "Products and services",
        "Recurring invoices",
        "Expenses",
        "Settings",
        "Reports",
      ],
    ],
    [
      "pt",
      [
        "Visão geral",
        "Documentos",
        "Clientes",
        "Produtos e serviços",
        "Faturas recorrentes",
        "Despesas",
        "Configuração",
        "Relatórios",
      ],
    ],
    [
      "fr",
      [
        "Resumen",
        "Documentos",
        "Clientes",
        "Productos y servicios",
        "Facturas recurrentes",
        "Gastos",
        "Configuración",
        "Informes",
      ],
    ],
    [
      "EN",
      [
        "Resumen",
        "Documentos",
        "Clientes",
        "Productos y servicios",
        "Facturas recurrentes",
        "Gastos",
        "Configuración",
        "Informes",
      ],
    ],
  ])("stored language %j draws the sidebar as %j", async (stored, labels) => {
    let answer: (code: string) => void = () => undefined;
    installHost({ get_locale_pref: () => new Promise<string>((resolve) => (answer = resolve)) });
    render(<App />);
    await vi.waitFor(() => expect(host.invoke).toHaveBeenCalledWith("get_locale_pref"));
    expect(screen.getByText("Cargando…")).toBeVisible();
    answer(stored);
    await screen.findByRole("navigation", { name: "Main" });
    expect(sidebarLabels()).toEqual(labels);
  });

  it("goes on in Spanish when the language cannot be read", async () => {
    installHost({
      get_locale_pref: () => {
        throw new Error("open db: locked");
      },
    });
    render(<App />);
    await screen.findByRole("navigation", { name: "Main" });
    expect(sidebarLabels()[0]).toBe("Resumen");
  });

  it("shows the failure of the folder step with its line breaks and skips the rest", async () => {
    const message = "create data_dir: Permission denied\n(/home/u/.local/share/app.tallio.local)";
    const fake = installHost({
      ensure_app_data: () => {
        throw new Error(message);
      },
    });
    render(<App />);
    expect(await screen.findByRole("heading", { name: "Init failed" })).toBeVisible();
    const block = document.querySelector("pre");
    expect(block?.textContent).toBe(message);
    expect(fake.commandNames()).toEqual(["ensure_app_data"]);
  });

  it("shows the database's failure when the settings table cannot be read", async () => {
    const fake = installHost({
      "plugin:sql|select": () => {
        throw new Error("no such table: company_settings");
      },
    });
    render(<App />);
    expect(await screen.findByText("no such table: company_settings")).toBeVisible();
    expect(fake.commandNames()).not.toContain("get_locale_pref");
  });

  it("ignores start-up results that arrive after the view is gone", async () => {
    let finish: () => void = () => undefined;
    installHost({ ensure_app_data: () => new Promise<void>((resolve) => (finish = resolve)) });
    const errors = vi.spyOn(console, "error");
    const { unmount } = render(<App />);
    unmount();
    finish();
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });
});

describe("the overview at start-up", () => {
  // The overview's figure named `label` (a number after it), not the sidebar's sections.
  const counter = (label: string) =>
    screen
      .getByRole("button", { name: new RegExp(`^${label}\\s*\\d`) })
      .textContent?.replace(label, "");

  it("is read before the shell is shown, which then draws its figures at once", async () => {
    let answerSettings: (settings: null) => void = () => undefined;
    const fake = installHost({
      get_company_settings: () => new Promise<null>((resolve) => (answerSettings = resolve)),
    });
    render(<App />);
    await vi.waitFor(() => expect(fake.commandNames()).toContain("get_company_settings"));
    // The start-up's own steps came first, in their order; the loading line stays meanwhile.
    const sent = fake.commandNames().filter((name) => name !== "plugin:sql|load");
    expect(sent.slice(0, 4)).toEqual([
      "ensure_app_data",
      "plugin:sql|select",
      "get_locale_pref",
      "get_contrast_pref",
    ]);
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(screen.getByText("Cargando…")).toBeVisible();
    expect(screen.queryByRole("navigation", { name: "Main" })).toBeNull();

    answerSettings(null);
    await screen.findByRole("navigation", { name: "Main" });
    // Drawn whole the first time: no loading line in the content area, the counters in place.
    expect(screen.queryByText("Cargando…")).toBeNull();
    expect(counter("Presupuestos")).toBe("0");
    expect(fake.commandNames().filter((name) => name === "get_company_settings")).toHaveLength(1);
  });

  it("shows a failed read in the dashboard, under the shell", async () => {
    installHost({
      get_company_settings: () => {
        throw new Error("open db: locked");
      },
    });
    render(<App />);
    await screen.findByRole("navigation", { name: "Main" });
    expect(screen.getByRole("alert")).toHaveTextContent("open db: locked");
    expect(counter("Facturas")).toBe("0");
  });

  it("is read again when the dashboard is shown again later", async () => {
    const fake = installHost();
    render(<App />);
    await screen.findByRole("navigation", { name: "Main" });
    const reads = () =>
      fake.commandNames().filter((name) => name === "get_company_settings").length;
    expect(reads()).toBe(1);
    await userEvent.click(screen.getByRole("button", { name: "Clientes" }));
    await screen.findByRole("heading", { name: "Clientes" }, { timeout: 15_000 });
    await userEvent.click(screen.getByRole("button", { name: "Resumen" }));
    await vi.waitFor(() => expect(reads()).toBe(2));
    await vi.waitFor(() => expect(screen.queryByText("Cargando…")).toBeNull());
  });
});

describe("navigation", () => {
  it("switches the content area to the chosen section and follows a language change", async () => {
    installHost();
    render(<App />);
    await screen.findByRole("navigation", { name: "Main" });
    expect(screen.getByRole("heading", { name: "Resumen" })).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Clientes" }));
    // A section's code loads the first time it is shown (slowly on a busy machine).
    expect(
      await screen.findByRole("heading", { name: "Clientes" }, { timeout: 15_000 }),
    ).toBeVisible();
    expect(screen.getByRole("button", { name: "Clientes" })).toHaveAttribute(
      "aria-current",
      "page",
    );
    expect(screen.getByRole("button", { name: "Resumen" })).not.toHaveAttribute("aria-current");
    await act(() => switchLanguage("en"));
    expect(sidebarLabels()).toEqual([
      "Overview",
      "Documents",
      "Clients",
      "Products and services",
      "Recurring invoices",
      "Expenses",
      "Settings",
      "Reports",
    ]);
    expect(screen.getByRole("heading", { name: "Clients" })).toBeVisible();
  });
});
