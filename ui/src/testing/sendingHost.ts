/**
 * The host's certificate and record-mode commands as the page sees them, kept in memory: the
 * certificate a test arranges (none at first), the mode with the host's two refusals (sending without
 * a certificate, the way back during the year's lock). The checks of the files themselves are the
 * host's, tested there.
 */
import type { StoredCertificate } from "../bridge/certificate";
import type { RecordMode } from "../bridge/verifiable";
import type { CommandHandler } from "./fakeHost";

/** The test PKI's user certificate as the host describes it. */
export const TEST_CERTIFICATE: StoredCertificate = {
  holder: "PRUEBA USUARIO - 99999910G",
  tax_id: "99999910G",
  issuer: "Autoridad de pruebas",
  not_before: "2025-01-01T00:00:00Z",
  not_after: "2028-12-18T00:00:00Z",
  representative: false,
  password_available: true,
};

export interface SendingState {
  certificate: StoredCertificate | null;
  mode: RecordMode;
}

export function sendingState(): SendingState {
  return {
    certificate: null,
    mode: { mode: "local", environment: "production", first_sent_on: null, locked_until: null },
  };
}

export function sendingHandlers(state: SendingState): Record<string, CommandHandler> {
  return {
    describe_certificate: () => state.certificate,
    remove_certificate: () => {
      state.certificate = null;
      return null;
    },
    get_record_mode: () => state.mode,
    set_record_mode: (args) => {
      const mode = args.mode as RecordMode["mode"];
      if (mode === "send" && !state.certificate)
        throw new Error(
          "Para enviar los registros a la Agencia Tributaria hace falta un certificado electrónico: impórtalo antes en «Certificado electrónico». No se ha cambiado nada.",
        );
      if (mode === "local" && state.mode.locked_until !== null)
        throw new Error(
          `El modo VERI*FACTU se mantiene hasta el 31 de diciembre de ${state.mode.locked_until.slice(0, 4)}.`,
        );
      state.mode = {
        ...state.mode,
        mode,
        environment: args.environment as RecordMode["environment"],
      };
      return state.mode;
    },
  };
}
