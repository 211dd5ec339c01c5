-- Text compares without regard to case throughout the suite.
CREATE EXTENSION IF NOT EXISTS citext;
