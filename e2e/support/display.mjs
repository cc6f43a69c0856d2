// One virtual X display per test file, started on first use on a free display number.
import { startProcess } from "./processes.mjs";

let display;

export async function virtualDisplay() {
  display ??= new Promise((resolve, reject) => {
    // -displayfd: Xvfb picks a free display number and writes it to fd 3 once it accepts clients.
    const xvfb = startProcess(
      "Xvfb",
      ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
      {
        stdio: ["ignore", "ignore", "pipe", "pipe"],
      },
    );
    let stderr = "";
    let number = "";
    xvfb.stderr.on("data", (chunk) => (stderr += chunk));
    xvfb.stdio[3].on("data", (chunk) => {
      number += chunk;
      if (!number.includes("\n")) return;
      // The display lives until the test process ends; it must not keep that process alive.
      xvfb.unref();
      xvfb.stderr.unref();
      xvfb.stdio[3].unref();
      resolve(`:${number.trim()}`);
    });
    xvfb.on("error", reject);
    xvfb.on("exit", (code) => reject(new Error(`Xvfb exited with ${code}: ${stderr}`)));
  });
  return display;
}
