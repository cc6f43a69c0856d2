import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";

import {
  answerOpenDialog,
  binaryPath,
  invokeInPage,
  makeDirs,
  openSection,
  removeDirs,
  saveScreenshot,
  startApp,
} from "../support/index.mjs";

const WAIT_MS = 15000;
// The test build's throwaway authority and certificates (tests/support/make-test-pki).
const PKI = path.join(path.dirname(binaryPath), "test-pki");
// A password that appears in no other file, so that a search for it finds only copies of it.
const PASSWORD = "Clave-E2E-5521";

const byXpath = (driver, xpath) => driver.wait(until.elementLocated(By.xpath(xpath)), WAIT_MS);
const button = (driver, name) => byXpath(driver, `//button[normalize-space()='${name}']`);

/** Every file under `folder`, with its path. */
function filesUnder(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder, { recursive: true })
    .map((name) => path.join(folder, name))
    .filter((file) => statSync(file).isFile());
}

test(
  "a certificate imported through the real dialog, then the sending mode chosen, stay after a restart",
  { timeout: 240000 },
  async () => {
    const dirs = makeDirs();
    // The test user's certificate under a password of this test's own.
    const certificate = path.join(dirs.home, "usuario.p12");
    const made = spawnSync("openssl", [
      "pkcs12",
      "-export",
      "-in",
      path.join(PKI, "user.pem"),
      "-inkey",
      path.join(PKI, "user.key"),
      "-passout",
      `pass:${PASSWORD}`,
      "-out",
      certificate,
    ]);
    assert.equal(made.status, 0, String(made.stderr));
    try {
      const first = await startApp({ dirs });
      try {
        const { driver } = first;
        await openSection(driver, "Configuración");
        // The settings are drawn once their cards have loaded: then the button stays where it is.
        await byXpath(driver, "//p[normalize-space()='No hay ningún certificado importado.']");
        await byXpath(driver, "//input[@id='record-mode-send']");
        const importButton = await button(driver, "Importar certificado…");
        await driver.executeScript("arguments[0].scrollIntoView({block: 'center'})", importButton);
        await importButton.click();
        await answerOpenDialog(certificate, { title: "Importar certificado…" });

        const dialog = await byXpath(
          driver,
          "//*[@role='dialog'][.//h2[normalize-space()='usuario.p12']]",
        );
        const password = await dialog.findElement(By.id("certificate-password"));
        const label = await dialog.findElement(By.css("label[for='certificate-password']"));
        assert.equal(await label.getText(), "Contraseña del certificado");
        await password.sendKeys("mala");
        await (
          await dialog.findElement(By.xpath(".//button[normalize-space()='Importar']"))
        ).click();
        await byXpath(
          driver,
          "//*[@role='alert'][contains(., 'La contraseña del certificado no es correcta.')]",
        );
        assert.ok(
          !existsSync(path.join(dirs.appConfig, "certificate.p12")),
          "stored after a refusal",
        );

        await password.clear();
        await password.sendKeys(PASSWORD);
        await (
          await dialog.findElement(By.xpath(".//button[normalize-space()='Importar']"))
        ).click();
        // The company has no tax id yet: nothing to confirm, and the card shows the certificate.
        await byXpath(driver, "//dd[normalize-space()='PRUEBA USUARIO - 99999910G']");
        await byXpath(
          driver,
          "//dt[normalize-space()='NIF']/following-sibling::dd[normalize-space()='99999910G']",
        );
        await byXpath(
          driver,
          "//dt[normalize-space()='Emitido por']/following-sibling::dd[normalize-space()='Autoridad de pruebas']",
        );
        const expiry = await byXpath(
          driver,
          "//dt[normalize-space()='Caduca']/following-sibling::dd",
        );
        assert.match(await expiry.getText(), /^\d\d\/\d\d\/\d{4}$/);
        const stored = statSync(path.join(dirs.appConfig, "certificate.p12"));
        assert.equal(stored.mode & 0o777, 0o600);

        // Choosing to send is asked first.
        const send = await byXpath(driver, "//input[@id='record-mode-send']");
        await driver.executeScript("arguments[0].scrollIntoView({block: 'center'})", send);
        await send.click();
        const question = await byXpath(
          driver,
          "//*[@role='dialog'][contains(., '31 de diciembre')]",
        );
        await (
          await question.findElement(
            By.xpath(".//button[normalize-space()='Enviar a la Agencia Tributaria']"),
          )
        ).click();
        await byXpath(
          driver,
          "//*[@role='status'][contains(., 'Los registros se enviarán a la Agencia Tributaria.')]",
        );
        assert.equal(await send.isSelected(), true);
      } catch (error) {
        await saveScreenshot(first, "certificate (first run)").catch(() => {});
        throw error;
      } finally {
        await first.quit();
      }

      const again = await startApp({ dirs });
      try {
        const { driver } = again;
        await openSection(driver, "Configuración");
        await byXpath(driver, "//dd[normalize-space()='PRUEBA USUARIO - 99999910G']");
        const send = await byXpath(driver, "//input[@id='record-mode-send']");
        await driver.wait(() => send.isSelected(), WAIT_MS);
        assert.equal(
          await (await driver.findElement(By.id("record-mode-local"))).isSelected(),
          false,
        );
        // Where the desktop has a keyring, the password leaves it with the certificate.
        assert.deepEqual(await invokeInPage(driver, "remove_certificate"), {
          ok: true,
          value: null,
        });
      } catch (error) {
        await saveScreenshot(again, "certificate (after restart)").catch(() => {});
        throw error;
      } finally {
        await again.quit();
      }

      // The password was never written: not in the program's folders, not in its log.
      for (const file of [...filesUnder(dirs.root), dirs.log]) {
        if (!existsSync(file)) continue;
        assert.ok(!readFileSync(file).includes(PASSWORD), `the password is in ${file}`);
      }
    } finally {
      removeDirs(dirs);
    }
  },
);
