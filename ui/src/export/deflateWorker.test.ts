import { inflateSync } from "node:zlib";
import { describe, expect, it, vi } from "vitest";

describe("the compression worker", () => {
  it("answers the end of the stream with the chunks it was sent, compressed in order", async () => {
    const answers: unknown[] = [];
    vi.spyOn(self, "postMessage").mockImplementation((message: unknown) => {
      answers.push(message);
    });
    await import("./deflateWorker");
    const send = (data: Uint8Array | null) => {
      self.onmessage?.(new MessageEvent("message", { data }));
    };

    send(Uint8Array.of(1, 2, 3));
    send(new Uint8Array(4000).fill(9));
    send(null);
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    const [compressed] = answers as Uint8Array[];
    expect(inflateSync(compressed)).toEqual(
      Buffer.concat([Uint8Array.of(1, 2, 3), new Uint8Array(4000).fill(9)]),
    );
  });
});
