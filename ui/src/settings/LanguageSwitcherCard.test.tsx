import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { currentLanguage, i18n, switchLanguage } from "../i18n";
import { installFakeHost, removeFakeHost, type CommandHandler } from "../testing/fakeHost";
import { LanguageSwitcherCard } from "./LanguageSwitcherCard";

function installHost(stored: CommandHandler, store: CommandHandler = () => null) {
  return installFakeHost({ get_locale_pref: stored, set_locale_pref: store });
}

const select = () => screen.getByRole("combobox");

afterEach(async () => {
  vi.useRealTimers();
  removeFakeHost();
  await switchLanguage("es");
});

describe("opening the language switcher", () => {
  it.each([
    ["a supported stored language", () => "pt", "pt", "pt"],
    ["an unsupported stored language", () => "EN", "es", "es"],
  ])("selects %s and switches the interface to it", async (_, stored, selected, current) => {
    installHost(stored);
    render(<LanguageSwitcherCard />);
    expect(screen.getByText("Cargando…")).toBeVisible();
    await screen.findByRole("combobox");
    expect(select()).toHaveValue(selected);
    expect(select()).toHaveAttribute("id", "locale-select");
    expect(currentLanguage()).toBe(current);
  });

  it("selects the current language when the stored one cannot be read", async () => {
    await switchLanguage("en");
    installHost(() => {
      throw new Error("read config: permission denied");
    });
    render(<LanguageSwitcherCard />);
    expect(await screen.findByLabelText("Language")).toHaveValue("en");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("offers the three languages under their own names", async () => {
    installHost(() => "en");
    render(<LanguageSwitcherCard />);
    await screen.findByRole("combobox");
    expect(Array.from(select().querySelectorAll("option")).map((o) => o.textContent)).toEqual([
      "Español",
      "English",
      "Português",
    ]);
  });
});

describe("picking a language", () => {
  it("stores it, switches the interface at once and shows ✓ for 2200 ms", async () => {
    const host = installHost(() => "es");
    render(<LanguageSwitcherCard />);
    await screen.findByLabelText("Idioma");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => fireEvent.change(select(), { target: { value: "en" } }));

    expect(host.calls.at(-1)).toEqual({ cmd: "set_locale_pref", args: { locale: "en" } });
    expect(i18n.language).toBe("en");
    expect(screen.getByText("Interface language")).toBeVisible();
    expect(screen.getByRole("status")).toHaveTextContent("✓");
    await act(async () => vi.advanceTimersByTime(2199));
    expect(screen.getByRole("status")).toHaveTextContent("✓");
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("is busy while storing and goes back to the previous language when storing fails", async () => {
    let fail!: (reason: Error) => void;
    installHost(
      () => "pt",
      () => new Promise((_, reject) => (fail = reject)),
    );
    render(<LanguageSwitcherCard />);
    await screen.findByLabelText("Idioma");
    await userEvent.selectOptions(select(), "en");
    expect(select()).toHaveValue("en");
    expect(select()).toBeDisabled();
    expect(i18n.language).toBe("pt");

    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await act(async () => fail(new Error("set_locale_pref: database is locked")));
    expect(select()).toHaveValue("pt");
    expect(select()).toBeEnabled();
    expect(i18n.language).toBe("pt");
    expect(screen.getByRole("status")).toHaveTextContent("set_locale_pref: database is locked");
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(screen.getByRole("status")).toHaveTextContent("set_locale_pref: database is locked");
  });

  it("ignores a value that is not one of the three languages", async () => {
    const host = installHost(() => "es");
    render(<LanguageSwitcherCard />);
    await screen.findByLabelText("Idioma");
    const option = document.createElement("option");
    option.value = "fr";
    select().append(option);
    await userEvent.selectOptions(select(), "fr");
    expect(host.commandNames()).toEqual(["get_locale_pref"]);
    expect(i18n.language).toBe("es");
  });
});
