// a folder the check has no rule for
