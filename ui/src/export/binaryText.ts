// Bytes → text conversions for the PDF export. String.fromCharCode takes its bytes as call
// arguments, so the bytes go through it 32768 at a time to stay far below the engines' argument
// limits.

const CHUNK_BYTES = 32768;

/** One character per byte (code points 0–255), the form jsPDF and btoa work with. */
export function bytesToBinaryString(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += CHUNK_BYTES) {
    const chunk = bytes.subarray(start, start + CHUNK_BYTES);
    parts.push(String.fromCharCode.apply(null, chunk as unknown as number[]));
  }
  return parts.join("");
}

/** Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of the bytes. */
export function bytesToBase64(bytes: Uint8Array): string {
  return btoa(bytesToBinaryString(bytes));
}
