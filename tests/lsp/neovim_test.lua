-- Neovim, headless, as a user's editor: its own LSP client starts
-- VELDOR-lsp on a program, with the main function's name in its
-- settings, and shows its diagnostics, goes to a label's definition,
-- renames it, lists the segments and formats, behind a lone CR too; the programs
-- of one folder share one server, which reloads keep; the programs the
-- settings list are checked together.
--
-- VELDOR_LSP_COMMAND=build/VELDOR-lsp nvim --headless -u NONE -i NONE \
--   -c 'luafile tests/lsp/neovim_test.lua'
-- ends Neovim with status 0 when every step holds, 1 at the first that
-- does not, saying which on standard error.

local function fail(what)
  io.stderr:write('FAIL: ' .. what .. '\n')
  vim.cmd('cquit 1')
end

-- Waits up to 10 s for `done`, else fails with `what`.
local function await(what, done)
  if not vim.wait(10000, done, 10) then
    fail(what)
  end
end

local command = os.getenv('VELDOR_LSP_COMMAND') or 'build/VELDOR-lsp'
local source = os.getenv('VELDOR_SOURCE_DIR') or '.'

-- The README's set-up, as printed there, but for the server's path and
-- the main function's name.
local readme = table.concat(vim.fn.readfile(source .. '/README.md'), '\n')
local setup = readme:match('### Neovim.-```lua\n(.-)```')
if not setup then fail('no Neovim set-up in the README') end
setup = setup:gsub("main_function_name = 'MAIN'", function()
  return "main_function_name = 'START', cmd = { " .. vim.inspect(command) .. " }"
end)
-- The package's runtime files, as the README's set-up expects them.
vim.o.runtimepath = source .. '/editors/vim,' .. vim.o.runtimepath
vim.cmd('filetype plugin on')
local run_setup, err = loadstring(setup)
if not run_setup then fail('the README\'s set-up: ' .. err) end
run_setup()

local folder = vim.fn.tempname() .. '/programs'
vim.fn.mkdir(folder, 'p')
local file = folder .. '/loop.txt'
-- A character outside the BMP and a tab before the jump to no label.
vim.fn.writefile({
  "\\<< 1 'N' STO",
  'GLABEL LOOP',
  "  N 1 - 'N' STO",
  '  IF N 0 > THEN GOTOGL LOOP END',
  '  "\u{1F600}"\tGOTOGL LOPP GOTOGL START',
  '\\>>',
}, file)
vim.cmd('edit ' .. file)
local buffer = vim.api.nvim_get_current_buf()

await('the set-up started no server', function()
  return next(vim.lsp.buf_get_clients(buffer)) ~= nil
end)
local client = next(vim.lsp.buf_get_clients(buffer))
local exit_code
vim.lsp.get_client_by_id(client).config.on_exit = function(code)
  exit_code = code
end

-- The diagnostic stands on the misspelt name, whatever is before it; the
-- jump to START reaches the main function once the settings are read.
await('no diagnostics', function() return #vim.diagnostic.get(buffer) == 1 end)
local d = vim.diagnostic.get(buffer)
if #d ~= 1 then fail('diagnostics: ' .. vim.inspect(d)) end
local line = vim.api.nvim_buf_get_lines(buffer, d[1].lnum, d[1].lnum + 1, true)[1]
if line:sub(d[1].col + 1, d[1].end_col) ~= 'LOPP' or d[1].source ~= 'VELDOR-check'
    or d[1].severity ~= vim.diagnostic.severity.WARN then
  fail('diagnostic: ' .. vim.inspect(d[1]))
end

-- Definition: from the jump on line 4 to the label on line 2.
vim.api.nvim_win_set_cursor(0, { 4, 25 })
vim.lsp.buf.definition()
await('definition did not jump', function()
  local at = vim.api.nvim_win_get_cursor(0)
  return at[1] == 2 and at[2] == 7
end)

-- Rename the label and its jump.
vim.lsp.buf.rename('AGAIN')
await('rename', function()
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, true)
  return lines[2] == 'GLABEL AGAIN' and lines[4] == '  IF N 0 > THEN GOTOGL AGAIN END'
end)

-- The outline, in the quickfix list: the two segments, the first under
-- the main function's name.
vim.lsp.buf.document_symbol()
await('symbols', function() return #vim.fn.getqflist() == 2 end)
local symbols = vim.fn.getqflist()
if not (symbols[1].text:find('START') and symbols[2].text:find('AGAIN')
    and symbols[2].lnum == 2) then
  fail('symbols: ' .. vim.inspect(symbols))
end

-- A lone CR, which Neovim keeps as a character of its line: the server
-- counts lines as Neovim does, so that what it sends lands where meant.
local crfile = folder .. '/cr.txt'
vim.fn.writefile({ '\\<<', '  1 \r 2', 'GLABEL L', '  GOTOGL L', '\\>>' }, crfile)
vim.cmd('edit ' .. crfile)
local crbuffer = vim.api.nvim_get_current_buf()
await('no server for the second program', function()
  return next(vim.lsp.buf_get_clients(crbuffer)) ~= nil
end)

-- Definition: from the jump on line 4 to the label on line 3.
vim.api.nvim_win_set_cursor(0, { 4, 9 })
vim.lsp.buf.definition()
await('definition behind a lone CR did not reach the label', function()
  local at = vim.api.nvim_win_get_cursor(0)
  return at[1] == 3 and at[2] == 7
end)

-- Rename from the jump: exactly the label's name and the jump's change.
vim.api.nvim_win_set_cursor(0, { 4, 9 })
vim.lsp.buf.rename('NEW')
local renamed = { '\\<<', '  1 \r 2', 'GLABEL NEW', '  GOTOGL NEW', '\\>>' }
await('rename behind a lone CR', function()
  return vim.deep_equal(vim.api.nvim_buf_get_lines(crbuffer, 0, -1, true), renamed)
end)
vim.cmd('silent write')
local saved = io.open(crfile, 'rb')
local bytes = saved:read('*a')
saved:close()
if bytes ~= '\\<<\n  1 \r 2\nGLABEL NEW\n  GOTOGL NEW\n\\>>\n' then
  fail('the renamed program as saved: ' .. vim.inspect(bytes))
end

-- A change typed behind the lone CR lands in the server's copy where it
-- lands in the buffer: the jump's name, misspelt, is the one diagnostic.
vim.api.nvim_buf_set_text(crbuffer, 3, 9, 3, 12, { 'NEX' })
await('the change behind a lone CR', function()
  local d = vim.diagnostic.get(crbuffer)
  return #d == 1 and d[1].lnum == 3 and d[1].col == 9 and d[1].end_col == 12
end)

-- Each diagnostic on the line Neovim shows, behind a lone CR.
local diagfile = folder .. '/diag.txt'
vim.fn.writefile({ '\\<<', '  1 \r GOTOGL CRX', '  GOTOGL AFTER', '\\>>' }, diagfile)
vim.cmd('edit ' .. diagfile)
local diagbuffer = vim.api.nvim_get_current_buf()
await('no diagnostics behind a lone CR', function()
  return #vim.diagnostic.get(diagbuffer) == 2
end)
for _, d in ipairs(vim.diagnostic.get(diagbuffer)) do
  local text = vim.api.nvim_buf_get_lines(diagbuffer, d.lnum, d.lnum + 1, true)[1]
  local name = text:sub(d.col + 1, d.end_col)
  if not ((d.lnum == 1 and name == 'CRX') or (d.lnum == 2 and name == 'AFTER')) then
    fail('diagnostic behind a lone CR: ' .. vim.inspect(d))
  end
end

-- Formatting: the layout, as the buffer's shiftwidth and expandtab ask,
-- behind a lone CR too.
local fmtfile = folder .. '/fmt.txt'
vim.fn.writefile({ '\\<<', 'IF x THEN', '1 \r 2', '     END   ', '\\>>' }, fmtfile)
vim.cmd('edit ' .. fmtfile)
local fmtbuffer = vim.api.nvim_get_current_buf()
await('no server for the program to format', function()
  return next(vim.lsp.buf_get_clients(fmtbuffer)) ~= nil
end)
vim.bo.expandtab = true
vim.bo.shiftwidth = 3
vim.bo.tabstop = 3
if vim.lsp.buf.format then
  vim.lsp.buf.format({ bufnr = fmtbuffer, timeout_ms = 5000 })
else
  vim.lsp.buf.formatting_sync(nil, 5000)
end
local formatted = { '\\<<', '   IF x THEN', '      1 \r 2', '   END', '\\>>' }
await('formatting', function()
  return vim.deep_equal(vim.api.nvim_buf_get_lines(fmtbuffer, 0, -1, true), formatted)
end)
vim.cmd('silent write')

-- Reloads keep the one server of the folder: one client, one process.
for _ = 1, 3 do
  vim.cmd('edit!')
end
vim.cmd('buffer ' .. buffer)
vim.cmd('edit!')
await('the reloads left one server', function()
  local processes = 0
  for _, name in ipairs(vim.fn.systemlist({ 'ps', '-o', 'comm=', '--ppid', tostring(vim.fn.getpid()) })) do
    if name == vim.fn.fnamemodify(command, ':t'):sub(1, 15) then
      processes = processes + 1
    end
  end
  return #vim.lsp.get_active_clients() == 1 and processes == 1
end)

-- The README's set-up of programs checked together, in a folder of its
-- own: the diagnostics of GAME.txt count what LIB.txt, not open, stores,
-- and a definition goes into LIB.txt.
local together = readme:match('### Neovim.-```lua.-```.-```lua\n(.-)```')
if not together then fail('no Neovim set-up of programs together in the README') end
together = together:gsub("main_function_name = 'MAIN',", function()
  return "main_function_name = 'MAIN', cmd = { " .. vim.inspect(command) .. " },"
end)
local run_together, together_err = loadstring(together)
if not run_together then fail('the README\'s set-up of programs: ' .. together_err) end
run_together()
local workspace = vim.fn.tempname() .. '/programs'
vim.fn.mkdir(workspace, 'p')
vim.fn.writefile({ '\\<<', '  GOTOGL SHARED GOTOGL NONE', 'GLABEL TWICE', '  1', '\\>>' },
  workspace .. '/GAME.txt')
vim.fn.writefile({ '\\<< 2', 'GLABEL SHARED 3', 'GLABEL TWICE 4 \\>>' }, workspace .. '/LIB.txt')
vim.cmd('edit ' .. workspace .. '/GAME.txt')
local game = vim.api.nvim_get_current_buf()
await('no diagnostics of the programs together', function()
  return #vim.diagnostic.get(game) == 2
end)
local found = {}
for _, d in ipairs(vim.diagnostic.get(game)) do
  found[#found + 1] = d.lnum .. ':' .. d.col .. ' ' .. d.code
end
table.sort(found)
if not vim.deep_equal(found, { '1:23 undefined-label', '2:7 segment-clash' }) then
  fail('diagnostics of the programs together: ' .. vim.inspect(vim.diagnostic.get(game)))
end
vim.api.nvim_win_set_cursor(0, { 2, 10 })
vim.lsp.buf.definition()
await('definition did not go into LIB.txt', function()
  local at = vim.api.nvim_win_get_cursor(0)
  return vim.fn.expand('%:t') == 'LIB.txt' and at[1] == 2 and at[2] == 7
end)
for _, c in ipairs(vim.lsp.get_active_clients()) do
  if c.id ~= client then
    vim.lsp.stop_client(c.id)
  end
end

vim.lsp.stop_client(client)
await('the server did not exit', function() return exit_code ~= nil end)
if exit_code ~= 0 then fail('the server exited with ' .. exit_code) end
os.remove(file)
os.remove(crfile)
os.remove(diagfile)
os.remove(fmtfile)
io.stderr:write('ok: neovim\n')
vim.cmd('qall!')
