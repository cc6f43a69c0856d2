import { CircleX, Contrast } from "lucide-react";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { useFocusReturn } from "../ui/components/useFocusReturn";
import { useContrastSwitch } from "./useContrastSwitch";

/** The high-contrast switch, applied and kept as soon as it is flipped. */
export function ContrastCard() {
  const { t } = useTranslation();
  const contrast = useContrastSwitch();
  const hold = useFocusReturn(contrast.busy);
  const labelId = useId();
  const hintId = useId();

  return (
    <section className="rounded-lg border border-gray-200 bg-white p-6 shadow-sm sm:p-8">
      <div className="mb-6 flex items-center gap-3">
        <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg border border-gray-200 bg-gray-50">
          <Contrast aria-hidden="true" className="h-5 w-5 text-gray-700" />
        </div>
        <div>
          <h2 className="text-base font-semibold text-gray-900">{t("settings.display_title")}</h2>
          <p className="mt-1 text-sm text-gray-500">{t("settings.display_hint")}</p>
        </div>
      </div>
      <div className="flex max-w-xl items-start gap-4">
        <button
          type="button"
          role="switch"
          aria-checked={contrast.on}
          aria-labelledby={labelId}
          aria-describedby={hintId}
          disabled={contrast.busy}
          onClick={() => {
            hold();
            void contrast.toggle();
          }}
          className={`relative mt-0.5 inline-flex h-6 w-11 shrink-0 items-center rounded-full transition disabled:opacity-60 ${
            contrast.on ? "bg-gray-900" : "bg-gray-500"
          }`}
        >
          <span
            aria-hidden="true"
            className={`inline-block h-5 w-5 rounded-full bg-white shadow-sm transition ${
              contrast.on ? "translate-x-5.5" : "translate-x-0.5"
            }`}
          />
        </button>
        <div>
          <span id={labelId} className="block text-sm font-medium text-gray-900">
            {t("settings.high_contrast")}
          </span>
          <p id={hintId} className="mt-1 text-sm text-gray-500">
            {t("settings.high_contrast_hint")}
          </p>
        </div>
      </div>
      {contrast.error !== null && (
        <div
          role="status"
          className="mt-4 flex max-w-xl items-center gap-2 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-800"
        >
          <CircleX aria-hidden="true" className="h-4 w-4 shrink-0" />
          <span>{contrast.error}</span>
        </div>
      )}
    </section>
  );
}
