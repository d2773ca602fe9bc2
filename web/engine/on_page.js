// What the page's parts agree on, each given once: where a program runs,
// and the main function's name before the user gives one.

// A program of up to this many bytes is served by the page's own
// instance of the engine: its conversion and analysis, drawn in the
// frame of the keystroke (about 1 ms for 10 kB), and the language
// server's answers, which come within the frame (a round trip to the
// worker waits about a frame for the page to take its answer). A larger
// one is served in the worker, so that it never holds up the page.
export const ON_PAGE_LIMIT = 100_000;

// The main function's name the language server is given before the page
// gives it the one in the name field: the command's usual one.
export const DEFAULT_MAIN_NAME = 'MAIN';
