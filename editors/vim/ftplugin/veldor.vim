" Programs for VELDOR: a comment runs from @ to the line's end, \<< and
" \>> pair as brackets do for % with matchit (matchpairs takes single
" characters only; { } are among them already), and :make runs the
" checker.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal commentstring=@\ %s
setlocal comments=:@
let b:match_words = '\\<<:\\>>,{:}'
let b:match_ignorecase = 0
compiler veldor

let b:undo_ftplugin = 'setlocal commentstring< comments< makeprg< errorformat<'
      \ . ' | unlet! b:match_words b:match_ignorecase b:current_compiler'
