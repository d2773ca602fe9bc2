-- VELDOR-lsp for Neovim (0.7 and later): one line in init.lua,
--
--   require('veldor').setup()
--
-- or with settings, require('veldor').setup({ main_function_name = 'START' }),
-- and with the programs of the folder checked together,
-- programs = { { file = 'GAME.txt', name = 'GAME' }, ... } (files relative
-- to the folder, each with its main function name), starts the language
-- server for every buffer of the file type veldor
-- (ftdetect/veldor.vim says which files are programs). The programs of
-- one folder share one server, which a reload of the buffer (:edit!)
-- keeps; a server that ended is started again.
local M = {}

-- The server's id for each folder of programs.
local servers = {}

local defaults = {
  cmd = { 'VELDOR-lsp' },
  main_function_name = 'MAIN',
}

-- Attaches buffer `buffer` to its folder's server, started first where
-- there is none or it ended.
local function attach(options, buffer)
  local name = vim.api.nvim_buf_get_name(buffer)
  if name == '' then
    return
  end
  local folder = vim.fn.fnamemodify(name, ':p:h')
  local id = servers[folder]
  local running = id and vim.lsp.get_client_by_id(id)
  if not running or running.is_stopped() then
    id = vim.lsp.start_client({
      name = 'veldor',
      cmd = options.cmd,
      root_dir = folder,
      init_options = {
        mainFunctionName = options.main_function_name,
        programs = options.programs,
        lineEnds = 'lf',
      },
      settings = { veldor = {
        mainFunctionName = options.main_function_name,
        programs = options.programs,
      } },
    })
    servers[folder] = id
  end
  if id then
    vim.lsp.buf_attach_client(buffer, id)
  end
end

-- Starts the server for programs from now on, and for the programs
-- already open. `options`: cmd (the server and its arguments),
-- main_function_name and programs.
function M.setup(options)
  options = vim.tbl_extend('force', defaults, options or {})
  local group = vim.api.nvim_create_augroup('veldor_lsp', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = 'veldor',
    callback = function(args)
      attach(options, args.buf)
    end,
  })
  for _, buffer in ipairs(vim.api.nvim_list_bufs()) do
    if vim.api.nvim_buf_is_loaded(buffer) and vim.bo[buffer].filetype == 'veldor' then
      attach(options, buffer)
    end
  end
end

return M
