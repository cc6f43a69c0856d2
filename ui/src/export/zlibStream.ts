// The zlib stream the page image is compressed into, fed a band at a time, on the page's thread or
// on a worker's (deflateWorker.ts).

export interface ZlibWriter {
  /** Resolves once the chunk is compressed, or handed over to be. The chunk must not change after. */
  write(chunk: Uint8Array<ArrayBuffer>): Promise<void>;
  /** The whole compressed stream, once every chunk written before is in it. */
  end(): Promise<Uint8Array>;
  /** Drops the stream after a failure; `end` is not called then. */
  abort(failure: unknown): void;
}

/** Compresses with the web view's own zlib (CompressionStream) on the calling thread. */
export function zlibWriter(): ZlibWriter {
  const compressor = new CompressionStream("deflate");
  const writer = compressor.writable.getWriter();
  const compressed = readAll(compressor.readable);
  return {
    write: (chunk) => writer.write(chunk),
    end: async () => {
      await writer.close();
      return compressed;
    },
    abort: (failure) => {
      compressed.catch(() => {}); // the caller reports its own failure
      writer.abort(failure).catch(() => {});
    },
  };
}

/**
 * Compresses on a worker's thread, so that the page's thread only reads and converts the pixels
 * meanwhile: each chunk's memory moves to the worker as it is written. Null where the web view
 * offers no workers.
 */
export function workerZlibWriter(): ZlibWriter | null {
  if (typeof Worker === "undefined") return null;
  const worker = new Worker(new URL("./deflateWorker.ts", import.meta.url), { type: "module" });
  const result = new Promise<Uint8Array>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<Uint8Array | { failure: string }>) => {
      if (data instanceof Uint8Array) resolve(data);
      else reject(new Error(data.failure));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || "the compression worker failed"));
    };
  });
  result.catch(() => {}); // reported by `end`, or dropped after `abort`
  return {
    write: (chunk) => {
      worker.postMessage(chunk, [chunk.buffer]);
      return Promise.resolve();
    },
    end: async () => {
      worker.postMessage(null);
      try {
        return await result;
      } finally {
        worker.terminate();
      }
    },
    abort: () => worker.terminate(),
  };
}

async function readAll(stream: ReadableStream<Uint8Array>): Promise<Uint8Array> {
  const chunks: Uint8Array[] = [];
  let length = 0;
  const reader = stream.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
  }
  const all = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    all.set(chunk, offset);
    offset += chunk.length;
  }
  return all;
}
