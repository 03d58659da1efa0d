int run_placeholder() { return 0; }
