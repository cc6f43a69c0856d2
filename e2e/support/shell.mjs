// The navigation shell as the tests see it.
import { By, until } from "selenium-webdriver";

const SIDEBAR_BUTTONS = "nav[aria-label='Main'] button";

/** Clicks the sidebar button whose label is `label`, once the shell is drawn. */
export async function openSection(driver, label, timeoutMs = 10000) {
  const button = await driver.wait(
    until.elementLocated(
      By.xpath(`//nav[@aria-label='Main']//button[normalize-space()='${label}']`),
    ),
    timeoutMs,
  );
  await button.click();
}

/** The sidebar's four labels, in order, once the shell is drawn. */
export async function sidebarLabels(driver, timeoutMs = 15000) {
  await driver.wait(until.elementLocated(By.css(SIDEBAR_BUTTONS)), timeoutMs);
  return driver.executeScript(
    `return Array.from(document.querySelectorAll("${SIDEBAR_BUTTONS}")).map((b) => b.textContent);`,
  );
}
