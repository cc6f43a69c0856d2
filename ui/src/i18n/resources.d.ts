import type { es } from "./locales/es";

// Translation keys are checked against the Spanish table, which every other table matches.
declare module "i18next" {
  interface CustomTypeOptions {
    defaultNS: "translation";
    resources: { translation: typeof es };
  }
}
