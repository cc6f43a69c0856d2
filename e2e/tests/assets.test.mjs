import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, rmSync, symlinkSync, truncateSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after } from "node:test";

import {
  appTest,
  assetUrl,
  binaryPath,
  fetchInPage,
  loadImageInPage,
  JPEG_2X2,
  PNG_2X2,
} from "../support/index.mjs";

function layOutFiles(dirs) {
  const assets = path.join(dirs.appData, "assets");
  const desktop = path.join(dirs.home, "Desktop");
  mkdirSync(assets, { recursive: true });
  mkdirSync(desktop, { recursive: true });
  writeFileSync(path.join(assets, "user_logo.png"), PNG_2X2);
  writeFileSync(path.join(assets, "jpeg_named.png"), JPEG_2X2);
  writeFileSync(path.join(desktop, "photo.png"), PNG_2X2);
  symlinkSync(path.join(desktop, "photo.png"), path.join(assets, "escape.png"));
}

appTest(
  "asset URLs show images from the program's folders and refuse every other file",
  async ({ driver, dirs }) => {
    const assets = path.join(dirs.appData, "assets");
    const logo = await assetUrl(driver, path.join(assets, "user_logo.png"));
    assert.equal(
      logo,
      `asset://localhost/${encodeURIComponent(path.join(assets, "user_logo.png"))}`,
    );
    assert.deepEqual(await loadImageInPage(driver, logo), {
      loaded: true,
      width: 2,
      drawable: true,
    });

    // The content decides the type, not the name.
    const jpeg = await fetchInPage(
      driver,
      await assetUrl(driver, path.join(assets, "jpeg_named.png")),
    );
    assert.equal(jpeg.status, 200);
    assert.equal(jpeg.contentType, "image/jpeg");
    assert.equal(jpeg.base64, JPEG_2X2.toString("base64"));

    const refused = [
      path.join(dirs.home, "Desktop", "photo.png"),
      path.join(assets, "..", "..", "..", "home", "Desktop", "photo.png"),
      path.join(assets, "escape.png"),
      "/etc/passwd",
    ];
    for (const file of refused) {
      const url = await assetUrl(driver, file);
      assert.deepEqual(await loadImageInPage(driver, url), { loaded: false }, file);
      assert.equal((await fetchInPage(driver, url)).status, 403, file);
    }
    const missing = await fetchInPage(
      driver,
      await assetUrl(driver, path.join(assets, "missing.png")),
    );
    assert.equal(missing.status, 404);
  },
  { prepare: layOutFiles },
);

// A file of a few megabytes whose every byte tells where it lies.
const SCAN = Buffer.alloc(5 * 1024 * 1024 + 4321);
for (let at = 0; at + 4 <= SCAN.length; at += 4) SCAN.writeUInt32LE((at * 2654435761) >>> 0, at);

// A FIFO nobody writes to, a file too big to read at once, and a file that takes several pieces.
function layOutAwkwardFiles(dirs) {
  const assets = path.join(dirs.appData, "assets");
  mkdirSync(assets, { recursive: true });
  execFileSync("mkfifo", [path.join(assets, "pipe.png")]);
  writeFileSync(path.join(assets, "big.bin"), "");
  truncateSync(path.join(assets, "big.bin"), 300 * 1024 * 1024);
  writeFileSync(path.join(assets, "scan.bin"), SCAN);
}

appTest(
  "asset URLs serve regular files only and never hold the window while a file is read",
  async ({ driver, dirs }) => {
    const assets = path.join(dirs.appData, "assets");
    const pipe = await assetUrl(driver, path.join(assets, "pipe.png"));
    const big = await assetUrl(driver, path.join(assets, "big.bin"));
    const outcome = await driver.executeAsyncScript(
      `const [pipe, big, done] = arguments;
       const within = (promise, ms) =>
         Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve("timed out"), ms))]);
       (async () => {
         const pipeStatus = await within(fetch(pipe).then((r) => r.status, String), 5000);
         // The host opens its connection on the first command: that is not what is timed here.
         await window.__TALLIO_IPC__.invoke("get_locale_pref", {});
         const reading = new AbortController();
         const bigStatus = fetch(big, { signal: reading.signal }).then((r) => r.status, String);
         await new Promise((resolve) => setTimeout(resolve, 100));
         // A page busy for a moment (laying out a preview) takes nothing in meanwhile: the file must
         // not pile up in front of the bridge's messages.
         const busyUntil = performance.now() + 1000;
         while (performance.now() < busyUntil);
         const started = performance.now();
         await window.__TALLIO_IPC__.invoke("get_locale_pref", {});
         const roundTripMs = performance.now() - started;
         const status = await within(bigStatus, 20000);
         reading.abort();
         done({ pipeStatus, roundTripMs, bigStatus: status });
       })();`,
      pipe,
      big,
    );
    assert.equal(outcome.pipeStatus, 404);
    assert.equal(outcome.bigStatus, 200);
    // Reading 300 MB on the main loop held it for tens of seconds, and so did handing it to the page
    // faster than the page took it in; a busy machine costs far less.
    assert.ok(outcome.roundTripMs < 1000, `bridge round trip took ${outcome.roundTripMs} ms`);

    // A body of many pieces arrives whole and in order.
    const scan = await driver.executeAsyncScript(
      `const [url, done] = arguments;
       fetch(url)
         .then((response) => response.arrayBuffer())
         .then(async (body) => {
           const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
           done({ size: body.byteLength, sha256: [...digest].map((b) => b.toString(16).padStart(2, "0")).join("") });
         }, (error) => done({ error: String(error) }));`,
      await assetUrl(driver, path.join(assets, "scan.bin")),
    );
    assert.deepEqual(scan, {
      size: SCAN.length,
      sha256: createHash("sha256").update(SCAN).digest("hex"),
    });
  },
  { prepare: layOutAwkwardFiles },
);

// The test build keeps its resources in a folder of its own beside the program.
const resourceFolder = path.join(path.dirname(binaryPath), "resources");
const resourceFile = path.join(resourceFolder, `e2e-${process.pid}.png`);

appTest(
  "asset URLs reach the resource folder but nothing else beside the program",
  async ({ driver }) => {
    const resource = await fetchInPage(driver, await assetUrl(driver, resourceFile));
    assert.equal(resource.status, 200);
    assert.equal(resource.base64, PNG_2X2.toString("base64"));

    const besideTheProgram = [
      binaryPath,
      path.join(path.dirname(binaryPath), "CMakeCache.txt"),
      path.join(resourceFolder, "..", "CMakeCache.txt"),
    ];
    for (const file of besideTheProgram) {
      const reply = await fetchInPage(driver, await assetUrl(driver, file));
      assert.equal(reply.status, 403, file);
    }
  },
  {
    prepare: () => writeFileSync(resourceFile, PNG_2X2),
  },
);

after(() => rmSync(resourceFile, { force: true }));
