// The compression worker of zlibStream.ts: compresses the chunks it is sent, in order, into one zlib
// stream; a null message ends the stream and the worker answers with the compressed bytes, or with
// { failure } when compressing failed.
import { zlibWriter } from "./zlibStream";

// What the worker's global scope offers here (the page's type library describes windows).
interface WorkerScope {
  onmessage: ((event: MessageEvent<Uint8Array<ArrayBuffer> | null>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
const writer = zlibWriter();
let done = Promise.resolve();

scope.onmessage = ({ data }) => {
  done = done
    .then(async () => {
      if (data !== null) return writer.write(data);
      const compressed = await writer.end();
      scope.postMessage(compressed, [compressed.buffer]);
    })
    .catch((failure: unknown) => {
      scope.postMessage({ failure: failure instanceof Error ? failure.message : String(failure) });
    });
};
