import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { switchLanguage } from "../i18n";
import { installFakeHost, removeFakeHost, type CommandHandler } from "../testing/fakeHost";
import { applyContrastChoice } from "../ui/contrast";
import { ContrastCard } from "./ContrastCard";

const marked = () => document.documentElement.dataset.contrast;

beforeEach(() => applyContrastChoice("standard"));
afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

function installHost(store: CommandHandler = () => null) {
  return installFakeHost({ set_contrast_pref: store });
}

describe("the high-contrast switch", () => {
  it("keeps the choice, applies it at once and keeps the keyboard on the switch", async () => {
    const host = installHost();
    render(<ContrastCard />);
    const toggle = screen.getByRole("switch", { name: "Alto contraste" });
    expect(toggle).toHaveAttribute("aria-checked", "false");

    toggle.focus();
    await userEvent.keyboard(" ");
    await screen.findByRole("switch", { name: "Alto contraste", checked: true });
    expect(marked()).toBe("more");
    expect(toggle).toHaveFocus();
    await userEvent.keyboard("{Enter}");
    await screen.findByRole("switch", { name: "Alto contraste", checked: false });
    expect(marked()).toBeUndefined();
    expect(host.calls).toEqual([
      { cmd: "set_contrast_pref", args: { contrast: "more" } },
      { cmd: "set_contrast_pref", args: { contrast: "standard" } },
    ]);
  });

  it("says why the choice could not be kept and leaves the colours as they were", async () => {
    installHost(() => {
      throw new Error("write display.json: Read-only file system");
    });
    render(<ContrastCard />);
    await userEvent.click(screen.getByRole("switch", { name: "Alto contraste" }));
    expect(await screen.findByRole("status")).toHaveTextContent(
      "write display.json: Read-only file system",
    );
    expect(screen.getByRole("switch")).toHaveAttribute("aria-checked", "false");
    expect(marked()).toBeUndefined();
  });

  it.each([
    ["en", "High contrast", "Accessibility"],
    ["pt", "Alto contraste", "Acessibilidade"],
  ] as const)("is named in %s", async (language, name, title) => {
    installHost();
    await switchLanguage(language);
    render(<ContrastCard />);
    expect(screen.getByRole("switch", { name })).toBeVisible();
    expect(screen.getByRole("heading", { name: title })).toBeVisible();
  });

  it("follows a change made elsewhere (the system's setting)", () => {
    installHost();
    render(<ContrastCard />);
    act(() => applyContrastChoice("more"));
    expect(screen.getByRole("switch")).toHaveAttribute("aria-checked", "true");
  });
});
