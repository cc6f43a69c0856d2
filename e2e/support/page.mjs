// Calls into the page of a running app.

/**
 * Calls window.__TALLIO_IPC__.invoke(cmd, args) in the page. Resolves with {ok: true, value} or
 * {ok: false, error}, where error is whatever the page's promise rejected with.
 */
export function invokeInPage(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.__TALLIO_IPC__.invoke(cmd, args).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: typeof error === "string" ? error : { notAString: String(error) } }),
     );`,
    cmd,
    args,
  );
}

/** The rows a SELECT through the page's SQL bridge answers; throws with the bridge's error. */
export async function selectInPage(driver, query, values = []) {
  const reply = await invokeInPage(driver, "plugin:sql|select", {
    db: "sqlite:app_data.db",
    query,
    values,
  });
  if (!reply.ok) throw new Error(`${query}: ${JSON.stringify(reply.error)}`);
  return reply.value;
}

/** Loads the database in the page, then runs an SQL command ("execute", "select") there; its value. */
export async function sqlInPage(driver, command, query, values = []) {
  const db = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  if (!db.ok) throw new Error(`load: ${JSON.stringify(db)}`);
  const result = await invokeInPage(driver, `plugin:sql|${command}`, {
    db: db.value,
    query,
    values,
  });
  if (!result.ok) throw new Error(`${query}: ${JSON.stringify(result)}`);
  return result.value;
}

/** Fetches a URL from the page; resolves with {status, contentType, base64} or {error}. */
export function fetchInPage(driver, url) {
  return driver.executeAsyncScript(
    `const [url, done] = arguments;
     fetch(url).then(async (response) => {
       const bytes = new Uint8Array(await response.arrayBuffer());
       let binary = "";
       for (const byte of bytes) binary += String.fromCharCode(byte);
       done({ status: response.status, contentType: response.headers.get("content-type"), base64: btoa(binary) });
     }, (error) => done({ error: String(error) }));`,
    url,
  );
}

/**
 * Shows an <img> for a URL. Resolves with {loaded: true, width, drawable} (drawable: the image
 * could be read back from a canvas) or {loaded: false}.
 */
export function loadImageInPage(driver, url) {
  return driver.executeAsyncScript(
    `const [url, done] = arguments;
     const image = new Image();
     image.crossOrigin = "anonymous";
     image.onload = () => {
       const canvas = document.createElement("canvas");
       canvas.width = image.naturalWidth;
       canvas.height = image.naturalHeight;
       canvas.getContext("2d").drawImage(image, 0, 0);
       let drawable = true;
       try { canvas.toDataURL(); } catch { drawable = false; }
       done({ loaded: true, width: image.naturalWidth, drawable });
     };
     image.onerror = () => done({ loaded: false });
     image.src = url;`,
    url,
  );
}

/** The asset URL the page's bridge makes for an absolute path. */
export function assetUrl(driver, absolutePath) {
  return driver.executeScript(
    "return window.__TALLIO_IPC__.convertFileSrc(arguments[0]);",
    absolutePath,
  );
}
