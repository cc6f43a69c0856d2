/** A stand-in for the desktop host's command bridge, for tests. */
import { forgetClientChoices } from "../clients";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  /** Every command sent, in order. */
  calls: { cmd: string; args: Record<string, unknown> }[];
  /** The names of the commands sent, in order. */
  commandNames(): string[];
}

/**
 * Installs a bridge that answers each command with its handler. A handler's return value (or
 * promise) is the reply; a thrown Error or rejected promise fails the call with the message as a
 * plain string, as the host does. Commands without a handler fail like an unknown command.
 */
export function installFakeHost(handlers: Record<string, CommandHandler>): FakeHost {
  const calls: FakeHost["calls"] = [];
  // A new host is a new page life: nothing read from the previous one is kept.
  forgetClientChoices();
  window.__TALLIO_IPC__ = {
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args });
      const handler = handlers[cmd];
      if (!handler) throw `command ${cmd} not found`;
      try {
        return await handler(args);
      } catch (failure) {
        throw failure instanceof Error ? failure.message : String(failure);
      }
    },
    convertFileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
  };
  return { calls, commandNames: () => calls.map((call) => call.cmd) };
}

export function removeFakeHost(): void {
  delete window.__TALLIO_IPC__;
  delete window.__TALLIO_HOST__;
}
