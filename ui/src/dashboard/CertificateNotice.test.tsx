import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { installAppHost } from "../testing/appHost";
import { removeFakeHost } from "../testing/fakeHost";
import { TEST_CERTIFICATE } from "../testing/sendingHost";
import { CertificateNotice } from "./CertificateNotice";

afterEach(removeFakeHost);

function inDays(days: number): string {
  return new Date(Date.now() + days * 86_400_000).toISOString().replace(/\.\d+Z$/, "Z");
}

describe("the overview's certificate notice", () => {
  it("announces a certificate that expires within 30 days with its date, and leads to it", async () => {
    const app = installAppHost();
    const notAfter = inDays(10);
    app.sending.certificate = { ...TEST_CERTIFICATE, not_after: notAfter };
    const onNavigate = vi.fn();
    render(<CertificateNotice onNavigate={onNavigate} />);
    const [year, month, day] = notAfter.slice(0, 10).split("-");
    expect(await screen.findByRole("status")).toHaveTextContent(
      `El certificado electrónico de PRUEBA USUARIO - 99999910G caduca el ${day}/${month}/${year}.`,
    );
    await userEvent.click(screen.getByRole("button", { name: "Ir al certificado" }));
    expect(onNavigate).toHaveBeenCalledWith("settings");
  });

  it("announces an expired one, and nothing for one valid longer or none", async () => {
    const app = installAppHost();
    app.sending.certificate = { ...TEST_CERTIFICATE, not_after: inDays(-1) };
    const { unmount } = render(<CertificateNotice onNavigate={() => undefined} />);
    expect(await screen.findByRole("status")).toHaveTextContent("caducó el");
    unmount();

    for (const certificate of [{ ...TEST_CERTIFICATE, not_after: inDays(60) }, null]) {
      app.sending.certificate = certificate;
      const shown = render(<CertificateNotice onNavigate={() => undefined} />);
      await vi.waitFor(() => expect(app.commandNames().at(-1)).toBe("describe_certificate"));
      expect(screen.queryByRole("status")).toBeNull();
      shown.unmount();
    }
  });
});
