#include "tests/keystead/schema/oldversions.h"

namespace oldversions {

void shape(const testsupport::TestDatabase& db, const QString& version) {
    db.exec(QStringLiteral(R"SQL(
DROP FUNCTION f_getobligation(integer);
DROP FUNCTION usp_createdaily(integer, integer);
DROP FUNCTION usp_createdaily_spantable();
DROP FUNCTION usp_createdaily_fromspans(integer);
DROP FUNCTION usp_autodaily(integer, text, text, text, timestamp, timestamp, integer);
DROP FUNCTION usp_dalvotodaily(integer, text);
CREATE FUNCTION usp_createdaily(presourceid integer DEFAULT -1, pareaid integer DEFAULT -1) RETURNS void
LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
CREATE FUNCTION usp_dalvotodaily(presourceid integer DEFAULT -1, pactivitydate text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
COMMENT ON FUNCTION usp_createdaily(integer, integer) IS 'old';
COMMENT ON FUNCTION usp_dalvotodaily(integer, text) IS 'old';
ALTER FUNCTION usp_createdaily(integer, integer) OWNER TO corvane_owner;
ALTER FUNCTION usp_dalvotodaily(integer, text) OWNER TO corvane_owner;
DROP TABLE importincident, importresources, l_sendradesc;
ALTER TABLE resources DROP COLUMN importresid CASCADE, DROP COLUMN catid CASCADE;
ALTER TABLE incidents DROP COLUMN importincid CASCADE;
DELETE FROM l_rates WHERE kindcode = 'HEL4';
DELETE FROM l_kind WHERE kindcode = 'HEL4';
DELETE FROM l_209 WHERE "209code" = 'H4';
UPDATE l_kind SET "209code" = NULL WHERE kindcode IN ('LP', 'HCMI');
UPDATE l_kind SET vehiclerpt = NULL, direct = 0, units = 0, ratetypeid = 0, people = 0, kindlike = 0,
                  kindgroup = 0, graphgroup = 0, cat1a = 0, cat1b = 0
 WHERE kindcode = 'WAT3';
INSERT INTO l_jetport (code, description, state) VALUES ('JAN', 'Jackson', 'MS');
INSERT INTO nextnumber (tablename, fieldname, maxnumber) VALUES ('l_cost', 'L_COSTID', 0) ON CONFLICT DO NOTHING;
UPDATE nextnumber SET fieldname = 'L_COSTID' WHERE lower(tablename) = 'l_cost';
INSERT INTO incidents (incidentid, incidentname) VALUES (1, 'Old Fire');
INSERT INTO resources (resourceid, incidentid, name) VALUES (1, 1, 'Engine 1'), (2, 1, 'Crew 2');
)SQL"));
    db.exec(QStringLiteral("UPDATE version SET version = '%1' WHERE module = 'Database'")
                .arg(QString(version).replace(QLatin1Char('\''), QLatin1String("''"))));
}

QString routineComment(const testsupport::TestDatabase& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT coalesce(obj_description(oid, 'pg_proc'), 'new') FROM pg_proc "
                                    "WHERE proname = '%1'")
                         .arg(name));
}

QString updateObjects(const testsupport::TestDatabase& db) {
    return db.scalar(QStringLiteral(R"SQL(
SELECT concat_ws(E'\n',
  (SELECT string_agg(attname || ':' || format_type(atttypid, atttypmod), ',' ORDER BY attnum)
     FROM pg_attribute WHERE attrelid = 'importincident'::regclass AND attnum > 0 AND NOT attisdropped),
  (SELECT string_agg(attname || ':' || format_type(atttypid, atttypmod), ',' ORDER BY attnum)
     FROM pg_attribute WHERE attrelid = 'importresources'::regclass AND attnum > 0 AND NOT attisdropped),
  (SELECT string_agg(attname || ':' || format_type(atttypid, atttypmod), ',' ORDER BY attnum)
     FROM pg_attribute WHERE attrelid = 'l_sendradesc'::regclass AND attnum > 0 AND NOT attisdropped),
  (SELECT string_agg(c.relname || '.' || a.attname || ':' || format_type(a.atttypid, a.atttypmod), ','
                     ORDER BY c.relname, a.attnum)
     FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
    WHERE c.relname IN ('resources', 'incidents') AND c.relnamespace = current_schema()::regnamespace
      AND a.attnum > 0 AND NOT a.attisdropped),
  (SELECT string_agg(column_name || '=' || coalesce(column_default, ''), ',' ORDER BY column_name)
     FROM information_schema.columns WHERE table_name IN ('resources', 'incidents')
      AND column_name IN ('importresid', 'catid', 'importincid')),
  (SELECT md5(string_agg(sendradesc || '>' || kindcode, '|' ORDER BY sendradesc COLLATE "C")) FROM l_sendradesc),
  (SELECT string_agg(p.proname || ':' || md5(p.prosrc), ',' ORDER BY p.proname) FROM pg_proc p
    WHERE p.proname IN ('f_getobligation', 'usp_createdaily', 'usp_createdaily_spantable',
                        'usp_createdaily_fromspans', 'usp_autodaily', 'usp_dalvotodaily')),
  (SELECT string_agg(concat_ws('/', kindcode, ratetypeid, rategroupid, areaid, unitcost, comment, updateddate, standard),
                     ',' ORDER BY rategroupid) FROM l_rates WHERE kindcode = 'HEL4'),
  (SELECT concat_ws('/', kinddesc, sectioncode, subsection, "209code", vehiclerpt, requestcat, direct, dailyformid,
                    aircraft, quantity, units, ratetypeid, people, kindlike, kindgroup, graphgroup, cat1a, cat1b,
                    customgroup, standard, lineoverhead) FROM l_kind WHERE kindcode = 'HEL4'),
  (SELECT string_agg(kindcode || '=' || coalesce("209code", ''), ',' ORDER BY kindcode) FROM l_kind
    WHERE kindcode IN ('LP', 'HCMI')),
  (SELECT concat_ws('/', vehiclerpt, direct, units, ratetypeid, people, kindlike, kindgroup, graphgroup, cat1a, cat1b)
     FROM l_kind WHERE kindcode = 'WAT3'),
  (SELECT concat_ws('/', "209desc", standard) FROM l_209 WHERE "209code" = 'H4'))
)SQL"));
}

} // namespace oldversions
