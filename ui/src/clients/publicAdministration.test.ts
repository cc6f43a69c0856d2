import { afterEach, describe, expect, it } from "vitest";
import { installAppHost } from "../testing/appHost";
import { removeFakeHost } from "../testing/fakeHost";
import { compactDir3, isDir3Code, readDir3Units, writeDir3Units } from "./publicAdministration";

afterEach(() => removeFakeHost());

describe("DIR3 codes", () => {
  it.each([
    ["L01280796", true],
    [" l0128 0796 ", true],
    ["GE0001234", true],
    ["L0128079", false],
    ["101280796", false],
    ["L0128-796", false],
    ["", false],
  ])("%j has a DIR3 code's form: %s", (code, valid) => {
    expect(isDir3Code(code)).toBe(valid);
  });

  it("are kept compacted beside the client, replaced, and forgotten", async () => {
    const app = installAppHost({});
    app.sql.db.prepare("INSERT INTO clients (id, name) VALUES (5, 'Ayuntamiento')").run();
    expect(await readDir3Units(5)).toBeNull();
    await writeDir3Units(5, {
      accounting_office: " l01280796",
      managing_body: "L01280796",
      processing_unit: "LA0001234",
    });
    await writeDir3Units(5, {
      accounting_office: "L01280796",
      managing_body: "L01280797",
      processing_unit: "LA0001234",
    });
    expect(await readDir3Units(5)).toEqual({
      accounting_office: "L01280796",
      managing_body: "L01280797",
      processing_unit: "LA0001234",
    });
    await writeDir3Units(5, null);
    expect(await readDir3Units(5)).toBeNull();
    expect(compactDir3(" a b ")).toBe("AB");
  });
});
