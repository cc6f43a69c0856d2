import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { en } from "./locales/en";
import { es } from "./locales/es";
import { pt } from "./locales/pt";
import {
  currentLanguage,
  formattingLocale,
  i18n,
  isSupported,
  restoreStoredLanguage,
  switchLanguage,
  type TranslationKey,
} from ".";

function flatten(table: object, prefix = ""): Record<string, string> {
  return Object.fromEntries(
    Object.entries(table).flatMap(([key, value]) =>
      typeof value === "string"
        ? [[`${prefix}${key}`, value]]
        : Object.entries(flatten(value as object, `${prefix}${key}.`)),
    ),
  );
}

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

describe("resource tables", () => {
  it("hold the same keys in all three languages, each with text", () => {
    const keys = Object.keys(flatten(es)).sort();
    expect(keys.length).toBeGreaterThan(80);
    expect(Object.keys(flatten(en)).sort()).toEqual(keys);
    expect(Object.keys(flatten(pt)).sort()).toEqual(keys);
    for (const table of [es, en, pt]) {
      expect(Object.values(flatten(table)).every((text) => text.length > 0)).toBe(true);
    }
  });

  it("use the single-character ellipsis, the em dash and the middle dot", () => {
    const all = [es, en, pt].flatMap((table) => Object.values(flatten(table)));
    expect(all.some((text) => text.includes("..."))).toBe(false);
    expect(all.some((text) => / - /.test(text))).toBe(false);
    expect(es.common.loading).toBe("Cargando\u2026");
    expect(en.settings.subtitle).toBe("Company, taxes, logo, and language \u2014 all local.");
    expect(pt.clients.subtitle).toBe("Agenda local \u00b7 sem nuvem");
  });

  it("name the languages the same way in every language", () => {
    for (const table of [es, en, pt]) {
      expect(table.locale).toEqual({ es: "Español", en: "English", pt: "Português" });
    }
  });
});

describe("look-up", () => {
  it("fills placeholders without escaping and switches at once", async () => {
    expect(i18n.t("dashboard.welcome_company", { name: "<b>Acme & Co</b>" })).toBe(
      "Hola, <b>Acme & Co</b>",
    );
    await switchLanguage("en");
    expect(i18n.t("dashboard.welcome_company", { name: "Acme" })).toBe("Hello, Acme");
    expect(i18n.t("settings.company.saved")).toBe("Settings saved");
  });

  it("falls back to Spanish for a key the current language lacks", async () => {
    // In a namespace of its own, taken away again: the tables themselves stay as they are.
    i18n.addResource("es", "probe", "only_spanish", "solo en español");
    try {
      await switchLanguage("pt");
      // The key exists only since the line above, so the tables' key type does not know it.
      const probe = "probe:only_spanish" as TranslationKey;
      expect(i18n.t(probe)).toBe("solo en español");
    } finally {
      i18n.removeResourceBundle("es", "probe");
    }
  });
});

describe("language codes", () => {
  it.each([
    ["es", true],
    ["en", true],
    ["pt", true],
    ["EN", false],
    ["es-ES", false],
    ["fr", false],
    ["", false],
    [null, false],
  ])("isSupported(%j) is %s", (value, expected) => {
    expect(isSupported(value)).toBe(expected);
  });

  it.each([
    ["en", "en-US"],
    ["en-GB", "en-US"],
    ["pt", "pt-PT"],
    ["es", "es-ES"],
    ["fr", "es-ES"],
    ["", "es-ES"],
  ])("formats %j with %s", (language, locale) => {
    expect(formattingLocale(language)).toBe(locale);
  });
});

describe("restoreStoredLanguage", () => {
  it.each([
    ["en", "en"],
    ["pt", "pt"],
    ["es", "es"],
    ["EN", "es"],
    ["fr", "es"],
    ["", "es"],
  ])("stored %j gives %s", async (stored, expected) => {
    await switchLanguage("pt");
    const host = installFakeHost({ get_locale_pref: () => stored });
    await expect(restoreStoredLanguage()).resolves.toBe(expected);
    expect(currentLanguage()).toBe(expected);
    expect(host.commandNames()).toEqual(["get_locale_pref"]);
  });

  it("keeps the current language when the preference cannot be read", async () => {
    await switchLanguage("en");
    installFakeHost({
      get_locale_pref: () => {
        throw new Error("open db: unable to open database file");
      },
    });
    await expect(restoreStoredLanguage()).resolves.toBe("en");
    expect(currentLanguage()).toBe("en");
  });
});

describe("the page's declared language", () => {
  it("follows the interface language", async () => {
    await switchLanguage("en");
    expect(document.documentElement.lang).toBe("en");
    await switchLanguage("pt");
    expect(document.documentElement.lang).toBe("pt");
    await switchLanguage("es");
    expect(document.documentElement.lang).toBe("es");
  });
});
