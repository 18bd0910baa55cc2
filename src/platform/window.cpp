// Temporary: the window service comes next.
