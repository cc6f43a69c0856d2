import i18next, { type ParseKeys } from "i18next";
import { initReactI18next } from "react-i18next";
import { en } from "./locales/en";
import { es } from "./locales/es";
import { pt } from "./locales/pt";

/** Interface languages, in the order the switcher offers them. */
export const SUPPORTED_LANGUAGES = ["es", "en", "pt"] as const;
export type Language = (typeof SUPPORTED_LANGUAGES)[number];
export const DEFAULT_LANGUAGE: Language = "es";

/** Every key the tables hold, as `t` accepts it. */
export type TranslationKey = ParseKeys;

/**
 * The one translation instance, ready as soon as this module is imported (before the first render):
 * Spanish current and fallback, values inserted without escaping (views render them as text).
 */
export const i18n = i18next;

// The page declares the interface language, so that assistive technology reads it right; the
// editor and the printed page, always Spanish, declare their own.
i18n.on("languageChanged", (language) => {
  document.documentElement.lang = language;
});

void i18n.use(initReactI18next).init({
  resources: { es: { translation: es }, en: { translation: en }, pt: { translation: pt } },
  lng: DEFAULT_LANGUAGE,
  fallbackLng: DEFAULT_LANGUAGE,
  interpolation: { escapeValue: false },
  initAsync: false,
});
