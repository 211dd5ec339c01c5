CREATE TABLE version (
    module citext NOT NULL PRIMARY KEY,
    version citext
);
INSERT INTO version (module, version) VALUES ('Database', '5.01.00'), ('MERGEVERSION', '5.01.00');
