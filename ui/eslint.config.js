// The page's lint gate: type-aware TypeScript rules, the rules of hooks, and the import direction
// shell → features → shared modules, with no cycles.
import js from "@eslint/js";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import importX from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

/** The feature folders. Each may use another only through that feature's index.ts. */
const FEATURES = [
  "dashboard",
  "documents",
  "clients",
  "expenses",
  "settings",
  "print",
  "export",
  "reports",
  "about",
  "catalogue",
  "csvImport",
  "einvoice",
];
/** Shared modules: they import each other (without cycles) and nothing above them. */
const SHARED = ["bridge", "i18n", "components", "domain"];

const src = (folder) => `./src/${folder}`;

const importZones = [
  {
    target: SHARED.map(src),
    from: ["./src/shell", "./src/App.tsx", "./src/main.tsx", ...FEATURES.map(src)],
    message: "Shared modules import only other shared modules.",
  },
  {
    target: FEATURES.map(src),
    from: ["./src/shell", "./src/App.tsx", "./src/main.tsx"],
    message: "Features never import the shell.",
  },
  ...FEATURES.flatMap((feature) =>
    FEATURES.filter((other) => other !== feature).map((other) => ({
      target: src(feature),
      from: src(other),
      except: ["./index.ts"],
      message: `Use what ${other}/ offers through ${other}/index.ts.`,
    })),
  ),
  // The test helpers stand where a feature would: shared modules and features' public index only.
  {
    target: src("testing"),
    from: ["./src/shell", "./src/App.tsx", "./src/main.tsx"],
    message: "Test helpers never import the shell.",
  },
  ...FEATURES.map((feature) => ({
    target: src("testing"),
    from: src(feature),
    except: ["./index.ts"],
    message: `Test helpers use what ${feature}/ offers through ${feature}/index.ts.`,
  })),
];

/** Production code never imports the test helpers; only tests (and the helpers themselves) do. */
const productionZones = [
  ...importZones,
  { target: "./src", from: src("testing"), message: "Only tests import the test helpers." },
];

const TEST_FILES = ["src/**/*.test.{ts,tsx}", "src/testing/**"];

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked,
  {
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
      globals: { ...globals.browser },
    },
    plugins: { "react-hooks": reactHooks, "import-x": importX },
    settings: {
      // Without these the cycle check reads only .js files and never follows a TypeScript import.
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: "./tsconfig.json" })],
    },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "import-x/no-cycle": "error",
      "import-x/no-restricted-paths": ["error", { zones: importZones }],
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
      // React ignores what an event handler returns; the handlers catch and show their own failures.
      "@typescript-eslint/no-misused-promises": [
        "error",
        { checksVoidReturn: { attributes: false } },
      ],
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    ignores: TEST_FILES,
    rules: { "import-x/no-restricted-paths": ["error", { zones: productionZones }] },
  },
  {
    files: TEST_FILES,
    rules: {
      // Fakes stand in for asynchronous host calls and so are async without awaiting anything.
      "@typescript-eslint/require-await": "off",
      // The host rejects with message texts, not Error objects, and the fakes do the same.
      "@typescript-eslint/only-throw-error": "off",
      "@typescript-eslint/prefer-promise-reject-errors": "off",
      // expect(fake.method) reads a mocked method unbound on purpose.
      "@typescript-eslint/unbound-method": "off",
      // Testing Library's synchronous act() is typed as returning a promise.
      "@typescript-eslint/no-floating-promises": "off",
      // Asymmetric matchers such as expect.any(Number) are typed any.
      "@typescript-eslint/no-unsafe-assignment": "off",
    },
  },
  {
    files: ["eslint.config.js"],
    extends: [tseslint.configs.disableTypeChecked],
    languageOptions: { globals: { ...globals.node } },
  },
);
