-- Neovim's Lua module of VELDOR (lua/veldor.lua), headless, with the
-- runtime files in $VELDOR_RUNTIME: its one line of set-up starts
-- VELDOR-lsp for a program with the main function's name given, the
-- diagnostics come, a reload keeps the server and a second program of
-- the folder shares it. Ends Neovim with status 0 when every step holds,
-- 1 at the first that does not, saying which on standard error.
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

vim.o.runtimepath = os.getenv('VELDOR_RUNTIME') .. ',' .. vim.o.runtimepath
vim.cmd('filetype plugin on')
vim.cmd('syntax on')
require('veldor').setup({ main_function_name = 'START' })

local folder = os.getenv('VELDOR_SCRATCH') .. '/nvim/programs'
vim.fn.mkdir(folder, 'p')
vim.fn.writefile({ '\\<< GOTOGL LOPP GOTOGL START \\>>' }, folder .. '/a.txt')
vim.fn.writefile({ '\\<< 1 \\>>' }, folder .. '/b.txt')

local function client_of(buffer)
  return next(vim.lsp.buf_get_clients(buffer))
end

vim.cmd('edit ' .. folder .. '/a.txt')
local buffer = vim.api.nvim_get_current_buf()
if vim.bo.filetype ~= 'veldor' then fail('file type ' .. vim.bo.filetype) end
await('no server started', function() return client_of(buffer) ~= nil end)
local client = client_of(buffer)

-- One finding: the jump to START reaches the main function.
await('no diagnostics', function() return #vim.diagnostic.get(buffer) == 1 end)
vim.wait(300)
local d = vim.diagnostic.get(buffer)
if #d ~= 1 or d[1].col ~= 11 or d[1].source ~= 'VELDOR-check' then
  fail('diagnostics: ' .. vim.inspect(d))
end

vim.cmd('edit!')
await('no server after the reload', function() return client_of(buffer) ~= nil end)
if client_of(buffer) ~= client then fail('a reload started another server') end
vim.cmd('edit ' .. folder .. '/b.txt')
local second = vim.api.nvim_get_current_buf()
await('no server for the second program', function() return client_of(second) ~= nil end)
if client_of(second) ~= client then fail('the folder has two servers') end
if #vim.lsp.get_active_clients() ~= 1 then
  fail(#vim.lsp.get_active_clients() .. ' servers running')
end
vim.cmd('qall!')
