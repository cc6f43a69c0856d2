-- TALLIO Local — each invoice record as the agency's XML, signed when it was made
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- A record made while the records are kept on this machine gets, in the same write group, its
-- RegistroAlta or RegistroAnulacion document: signed with the user's electronic certificate (XAdES
-- enveloped), or unsigned when no usable certificate was there, which is allowed only until the day the
-- signature becomes compulsory. The document is kept byte for byte as it was made and never changes:
-- a later certificate renewal leaves it as signed.
CREATE TABLE signed_records (
    record_id     INTEGER PRIMARY KEY REFERENCES invoice_records(id),
    xml           TEXT    NOT NULL CHECK (typeof(xml) = 'text' AND length(xml) > 0),
    signed        INTEGER NOT NULL CHECK (signed IN (0, 1)),
    signer        TEXT    CHECK ((signed = 1) = (signer IS NOT NULL)),
    signer_tax_id TEXT,
    made_at       TEXT    NOT NULL
);

CREATE TRIGGER signed_records_no_update BEFORE UPDATE ON signed_records
BEGIN
    SELECT RAISE(ABORT, 'Los registros de facturación firmados no se pueden modificar.');
END;

CREATE TRIGGER signed_records_no_delete BEFORE DELETE ON signed_records
BEGIN
    SELECT RAISE(ABORT, 'Los registros de facturación firmados no se pueden borrar.');
END;
