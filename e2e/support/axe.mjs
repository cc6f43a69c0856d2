// Runs axe-core in the page and returns its violations, each with the nodes it found.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

/**
 * The violations axe-core finds in the page as it is now:
 * [{id, impact, nodes: [{target, html, fgColor}]}], `fgColor` being the text colour of a contrast
 * failure. Injects axe-core the first time in each page load.
 */
export async function axeViolations(driver) {
  await driver.executeScript(`if (!window.axe) { ${axeSource} }`);
  const outcome = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     // A colour caught halfway through a transition is neither the old nor the new one: let every
     // finite animation end first (spinners repeat for ever and are left running).
     const ending = document
       .getAnimations()
       .filter((animation) => animation.effect?.getTiming().iterations !== Infinity)
       .map((animation) => animation.finished.catch(() => null));
     Promise.all(ending).then(() => axe.run(document, { resultTypes: ["violations"] })).then(
       (results) => done(results.violations.map((v) => ({
         id: v.id,
         impact: v.impact,
         nodes: v.nodes.map((n) => ({
           target: n.target.join(" "),
           html: n.html.slice(0, 160),
           fgColor: n.any[0]?.data?.fgColor ?? null,
         })),
       }))),
       (error) => done({ error: String(error) }),
     );`,
  );
  if (outcome.error) throw new Error(`axe-core: ${outcome.error}`);
  return outcome;
}
