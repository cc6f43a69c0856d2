import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";

import {
  answerOpenDialog,
  answerSaveDialog,
  appTest,
  cancelDialog,
  invokeInPage,
  PNG_2X2,
} from "../support/index.mjs";

appTest(
  "the dialog service answers with the chosen path, or null when cancelled",
  async ({ driver, dirs }) => {
    const exports = path.join(dirs.home, "Documents");
    mkdirSync(exports, { recursive: true });
    const target = path.join(exports, "F-0001.pdf");
    const saveArgs = { defaultPath: "F-0001.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] };

    let pending = invokeInPage(driver, "plugin:dialog|save", saveArgs);
    await answerSaveDialog(target);
    assert.deepEqual(await pending, { ok: true, value: target });

    pending = invokeInPage(driver, "plugin:dialog|save", saveArgs);
    await cancelDialog();
    assert.deepEqual(await pending, { ok: true, value: null });

    const logo = path.join(dirs.home, "logo.png");
    writeFileSync(logo, PNG_2X2);
    pending = invokeInPage(driver, "plugin:dialog|open", {
      title: "Subir logo",
      multiple: false,
      directory: false,
      filters: [{ name: "Images", extensions: ["png", "jpg", "jpeg", "webp", "gif"] }],
    });
    await answerOpenDialog(logo, { title: "Subir logo" });
    assert.deepEqual(await pending, { ok: true, value: logo });

    pending = invokeInPage(driver, "plugin:dialog|message", {
      title: "Aviso",
      message: "Hecho",
      kind: "info",
    });
    await cancelDialog({ title: "Aviso" });
    assert.deepEqual(await pending, { ok: true, value: null });

    assert.deepEqual(await invokeInPage(driver, "plugin:dialog|save", { title: 7 }), {
      ok: false,
      error: "invalid args `title` for command `plugin:dialog|save`: expected a string",
    });
  },
);
