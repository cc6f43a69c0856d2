import { deflateSync, inflateSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import { workerZlibWriter, zlibWriter } from "./zlibStream";

afterEach(() => {
  vi.unstubAllGlobals();
});

const bands = () => [Uint8Array.of(1, 2, 3), new Uint8Array(5000).fill(255), Uint8Array.of(7)];
const joined = () => Buffer.concat(bands());

/**
 * Stands in for the web view's Worker: keeps what it is sent with its transfer lists and, at the
 * end of the stream, answers as `reply` says.
 */
class FakeWorker {
  static made: FakeWorker[] = [];
  static reply: (worker: FakeWorker, sent: Uint8Array[]) => void = () => {};
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { message: string; preventDefault(): void }) => void) | null = null;
  posted: { message: Uint8Array | null; transfer?: Transferable[] }[] = [];
  terminated = false;
  constructor(
    readonly url: URL,
    readonly options: WorkerOptions,
  ) {
    FakeWorker.made.push(this);
  }
  postMessage(message: Uint8Array | null, transfer?: Transferable[]) {
    this.posted.push({ message, transfer });
    if (message !== null) return;
    const sent = this.posted.flatMap((post) => (post.message ? [post.message] : []));
    setTimeout(() => FakeWorker.reply(this, sent), 0);
  }
  terminate() {
    this.terminated = true;
  }
}

function stubWorker(reply: (worker: FakeWorker, sent: Uint8Array[]) => void) {
  FakeWorker.made = [];
  FakeWorker.reply = reply;
  vi.stubGlobal("Worker", FakeWorker);
}

describe("zlibWriter", () => {
  it("compresses the chunks, in order, into one zlib stream", async () => {
    const zlib = zlibWriter();
    for (const band of bands()) await zlib.write(band);
    expect(inflateSync(await zlib.end())).toEqual(joined());
  });
});

describe("workerZlibWriter", () => {
  it("is not offered where the web view has no workers", () => {
    vi.stubGlobal("Worker", undefined);
    expect(workerZlibWriter()).toBeNull();
  });

  it("moves each chunk to a module worker and answers with the worker's stream", async () => {
    stubWorker((worker, sent) =>
      worker.onmessage?.({ data: new Uint8Array(deflateSync(Buffer.concat(sent))) }),
    );
    const zlib = workerZlibWriter()!;
    const written = bands();
    for (const band of written) await zlib.write(band);
    const flate = await zlib.end();

    const [worker] = FakeWorker.made;
    expect(worker.url.pathname).toMatch(/deflateWorker\.ts$/);
    expect(worker.options).toEqual({ type: "module" });
    expect(worker.posted.map((post) => post.transfer)).toEqual([
      ...written.map((band) => [band.buffer]),
      undefined,
    ]);
    expect(inflateSync(flate)).toEqual(joined());
    expect(worker.terminated).toBe(true);
  });

  it.each([
    [
      "reports a failure",
      (worker: FakeWorker) => worker.onmessage?.({ data: { failure: "out of memory" } }),
      "out of memory",
    ],
    [
      "fails to load",
      (worker: FakeWorker) => worker.onerror?.({ message: "", preventDefault: () => {} }),
      "the compression worker failed",
    ],
  ])("rejects the stream when the worker %s", async (_case, reply, message) => {
    stubWorker(reply);
    const zlib = workerZlibWriter()!;
    await zlib.write(Uint8Array.of(1));
    await expect(zlib.end()).rejects.toThrow(message);
    expect(FakeWorker.made[0].terminated).toBe(true);
  });
});
