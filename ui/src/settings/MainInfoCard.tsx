import { Building2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Field, SettingsCard, type RecordCardProps } from "./SettingsCard";

/** The company's name, identifier, address and contact details. */
export function MainInfoCard({ record, onChange }: RecordCardProps) {
  const { t } = useTranslation();
  return (
    <SettingsCard
      Icon={Building2}
      tileClassName="bg-blue-50 text-blue-600"
      title={t("settings.company.main_title")}
      hint={t("settings.company.main_hint")}
    >
      <div className="flex flex-col gap-5">
        <Field id="company_name" label={t("settings.company.company_name")}>
          <input
            id="company_name"
            className="field"
            placeholder="Acme Consulting SL"
            autoComplete="organization"
            value={record.company_name ?? ""}
            onChange={(event) => onChange({ company_name: event.target.value })}
          />
        </Field>
        <div className="grid grid-cols-1 gap-5 sm:grid-cols-[140px_1fr] sm:gap-4">
          <Field id="tax_id_label" label={t("settings.company.id_label")}>
            <input
              id="tax_id_label"
              className="field"
              placeholder="NIF"
              value={record.tax_id_label ?? ""}
              onChange={(event) => onChange({ tax_id_label: event.target.value })}
            />
          </Field>
          <Field id="tax_id_value" label={t("settings.company.id_value")}>
            <input
              id="tax_id_value"
              className="field"
              placeholder="B12345678"
              value={record.tax_id_value ?? ""}
              onChange={(event) => onChange({ tax_id_value: event.target.value })}
            />
          </Field>
        </div>
        <Field id="address" label={t("settings.company.address")}>
          <textarea
            id="address"
            rows={3}
            className="field"
            placeholder="Calle Example 1, 28001 Madrid"
            value={record.address ?? ""}
            onChange={(event) => onChange({ address: event.target.value })}
          />
        </Field>
        <div className="grid grid-cols-1 gap-5 sm:grid-cols-2 sm:gap-4">
          <Field id="email" label={t("settings.company.email")}>
            <input
              id="email"
              type="email"
              className="field"
              placeholder="hola@acmeconsulting.es"
              autoComplete="email"
              value={record.email ?? ""}
              onChange={(event) => onChange({ email: event.target.value })}
            />
          </Field>
          <Field id="phone" label={t("settings.company.phone")}>
            <input
              id="phone"
              className="field"
              placeholder="+34 600 000 000"
              autoComplete="tel"
              value={record.phone ?? ""}
              onChange={(event) => onChange({ phone: event.target.value })}
            />
          </Field>
        </div>
      </div>
    </SettingsCard>
  );
}
