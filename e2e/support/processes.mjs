// Every process the harness starts is tracked here and killed when the test process ends,
// whether the tests passed, failed or were interrupted.
import { spawn } from "node:child_process";

const running = new Set();

export function startProcess(command, args, options = {}) {
  const child = spawn(command, args, { stdio: "ignore", ...options });
  running.add(child);
  child.on("exit", () => running.delete(child));
  return child;
}

export async function stopProcess(child, { graceMs = 2000 } = {}) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), graceMs);
  await exited;
  clearTimeout(timer);
}

function killAll() {
  for (const child of running) child.kill("SIGKILL");
}

process.on("exit", killAll);
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    killAll();
    process.exit(1);
  });
}
