export {
  DEFAULT_LANGUAGE,
  i18n,
  SUPPORTED_LANGUAGES,
  type Language,
  type TranslationKey,
} from "./i18n";
export {
  currentLanguage,
  formattingLocale,
  isSupported,
  restoreStoredLanguage,
  switchLanguage,
} from "./language";
