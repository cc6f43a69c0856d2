import { useId } from "react";
import { useTranslation } from "react-i18next";
import { LabelledField } from "../components/LabelledField";
import { DIR3_FIELDS, type Dir3Units } from "./publicAdministration";

export interface PublicAdministrationFieldsProps {
  ticked: boolean;
  units: Dir3Units;
  /** The fields whose code has not a DIR3 code's form. */
  invalid: ReadonlySet<keyof Dir3Units>;
  onTick: (ticked: boolean) => void;
  onChange: (patch: Partial<Dir3Units>) => void;
}

/** "Administración pública" and, when ticked, its three DIR3 units, each checked for form. */
export function PublicAdministrationFields({
  ticked,
  units,
  invalid,
  onTick,
  onChange,
}: PublicAdministrationFieldsProps) {
  const { t } = useTranslation();
  const boxId = useId();
  const fieldIds = { accounting_office: useId(), managing_body: useId(), processing_unit: useId() };
  return (
    <div className="space-y-3 sm:col-span-2">
      <label htmlFor={boxId} className="flex items-center gap-2 text-sm text-gray-800">
        <input
          id={boxId}
          type="checkbox"
          checked={ticked}
          onChange={(event) => onTick(event.target.checked)}
        />
        {t("clients.public_administration")}
      </label>
      {ticked && (
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-3">
          {DIR3_FIELDS.map((field) => {
            const errorId = `${fieldIds[field]}-error`;
            return (
              <LabelledField
                key={field}
                id={fieldIds[field]}
                label={t(`clients.${field}`)}
                look="caps"
              >
                <input
                  id={fieldIds[field]}
                  className="field font-mono uppercase"
                  maxLength={12}
                  aria-required="true"
                  aria-invalid={invalid.has(field)}
                  aria-describedby={invalid.has(field) ? errorId : undefined}
                  value={units[field]}
                  onChange={(event) => onChange({ [field]: event.target.value })}
                />
                {invalid.has(field) && (
                  <p id={errorId} role="alert" className="mt-1.5 text-xs text-red-700">
                    {t("clients.dir3_invalid")}
                  </p>
                )}
              </LabelledField>
            );
          })}
        </div>
      )}
    </div>
  );
}
