;;; eglot_test.el --- Emacs with Eglot, in batch, as a user's editor  -*- lexical-binding: t -*-
;;
;; Eglot starts VELDOR-lsp on a program, shows its diagnostics through
;; Flymake on the bytes they name (Emacs counts columns on screen, the
;; server in UTF-16: a tab and a character outside the BMP stand before
;; them), goes to a label's definition, renames it and formats, behind a lone CR
;; too, and checks the programs a .dir-locals.el lists together, with the
;; README's set-up as printed there.
;;
;;   VELDOR_LSP_COMMAND=build/VELDOR-lsp emacs --batch -l tests/lsp/eglot_test.el
;;
;; Ends with status 0 when every step holds, 1 at the first that does
;; not, saying which.

(require 'eglot)
(require 'flymake)
(require 'xref)

(defun veldor-test-fail (what &rest args)
  (message "FAIL: %s" (apply #'format what args))
  (kill-emacs 1))

(defun veldor-test-await (what done)
  "Waits up to 10 s for DONE, else fails with WHAT."
  (let ((deadline (+ (float-time) 10)))
    (while (not (funcall done))
      (when (> (float-time) deadline)
        (veldor-test-fail "%s" what))
      (accept-process-output nil 0.05))))

(let* ((command (or (getenv "VELDOR_LSP_COMMAND") "build/VELDOR-lsp"))
       (source (expand-file-name (or (getenv "VELDOR_SOURCE_DIR") ".")))
       (dir (make-temp-file "veldor-eglot" t))
       (folder (expand-file-name "programs" dir))
       (file (expand-file-name "prog.txt" folder)))
  ;; The README's set-up, as printed there, but for the server's path and
  ;; the main function's name.
  (let ((setup (with-temp-buffer
                 (insert-file-contents (expand-file-name "README.md" source))
                 (unless (re-search-forward
                          "^### Emacs (Eglot)\n\\(?:.*\n\\)*?```elisp\n\\(\\(?:.*\n\\)*?\\)```"
                          nil t)
                   (veldor-test-fail "no Eglot set-up in the README"))
                 (match-string 1))))
    ;; The package's mode, as the README's set-up expects it.
    (add-to-list 'load-path (expand-file-name "editors/emacs" source))
    (setq veldor-lsp-command (expand-file-name command))
    (setq setup (replace-regexp-in-string
                 "veldor-main-function-name \"MAIN\"" "veldor-main-function-name \"START\""
                 setup t t))
    (eval (car (read-from-string (concat "(progn " setup ")"))) t))
  (make-directory folder)
  (with-temp-file file
    (insert "\\<< 1 'N' STO\nGLABEL LOOP\n  N 1 - 'N' STO\n"
            "  IF N 0 > THEN GOTOGL LOOP END\n"
            "  \"\U0001F600\"\tGOTOGL LOPP GOTOGL START\n\\>>\n"))
  (find-file file)
  (unless (eq major-mode 'veldor-mode)
    (veldor-test-fail "the set-up took %s for a program" major-mode))
  (apply #'eglot (eglot--guess-contact))
  (veldor-test-await "no connection" #'eglot-current-server)

  ;; The diagnostic stands on the misspelt name; the jump to START
  ;; reaches the main function once the settings are read.
  (veldor-test-await "no diagnostics"
                     (lambda () (= (length (flymake-diagnostics)) 1)))
  (let ((d (car (flymake-diagnostics))))
    (unless (and (= (length (flymake-diagnostics)) 1)
                 (equal (buffer-substring (flymake-diagnostic-beg d)
                                          (flymake-diagnostic-end d))
                        "LOPP")
                 (string-match-p "no label LOPP" (flymake-diagnostic-text d)))
      (veldor-test-fail "diagnostics %S" (flymake-diagnostics))))

  ;; Definition: from the jump on line 4 to the label on line 2.
  (goto-char (point-min))
  (search-forward "GOTOGL LO")
  (call-interactively #'xref-find-definitions)
  (unless (and (= (line-number-at-pos) 2) (= (current-column) 7))
    (veldor-test-fail "definition went to line %d, column %d"
                      (line-number-at-pos) (current-column)))

  ;; Rename the label and its jump.
  (eglot-rename "AGAIN")
  (veldor-test-await "rename"
                     (lambda ()
                       (string-match-p "GLABEL AGAIN\n.*\n  IF N 0 > THEN GOTOGL AGAIN END"
                                       (buffer-string))))

  ;; A lone CR, which Emacs keeps as a character of its line: the server
  ;; counts lines as Emacs does, so that what it sends lands where meant.
  (let ((crfile (expand-file-name "cr.txt" folder)))
    (with-temp-file crfile
      (insert "\\<<\n  1 \r 2\nGLABEL L\n  GOTOGL L\n\\>>\n"))
    ;; The server of the folder takes it on.
    (find-file crfile)
    (veldor-test-await "no connection for the second program"
                       #'eglot-current-server)
    ;; Definition: from the jump on line 4 to the label on line 3.
    (goto-char (point-min))
    (search-forward "GOTOGL ")
    (call-interactively #'xref-find-definitions)
    (unless (and (= (line-number-at-pos) 3) (= (current-column) 7))
      (veldor-test-fail "definition behind a lone CR went to line %d, column %d"
                        (line-number-at-pos) (current-column)))
    ;; Rename from the jump: exactly the label's name and the jump's.
    (goto-char (point-min))
    (search-forward "GOTOGL ")
    (eglot-rename "NEW")
    (veldor-test-await "rename behind a lone CR"
                       (lambda ()
                         (equal (buffer-string)
                                "\\<<\n  1 \r 2\nGLABEL NEW\n  GOTOGL NEW\n\\>>\n")))
    (save-buffer)
    (let ((bytes (with-temp-buffer
                   (insert-file-contents-literally crfile)
                   (buffer-string))))
      (unless (equal bytes "\\<<\n  1 \r 2\nGLABEL NEW\n  GOTOGL NEW\n\\>>\n")
        (veldor-test-fail "the renamed program as saved: %S" bytes)))
    ;; A change typed behind the lone CR lands in the server's copy where
    ;; it lands in the buffer: the jump's name, misspelt, is the one
    ;; diagnostic.
    (goto-char (point-min))
    (search-forward "GOTOGL NEW")
    (delete-char -1)
    (insert "X")
    ;; What an idle editor does, which batch never is: the change sent,
    ;; and Flymake asked for what the server said.
    (eglot--signal-textDocument/didChange)
    (veldor-test-await "the change behind a lone CR"
                       (lambda ()
                         (flymake-start)
                         (let ((d (flymake-diagnostics)))
                           (and (= (length d) 1)
                                (equal (buffer-substring (flymake-diagnostic-beg (car d))
                                                         (flymake-diagnostic-end (car d)))
                                       "NEX")))))
    (set-buffer-modified-p nil))

  ;; Each diagnostic on the line Emacs shows, behind a lone CR.
  (let ((diagfile (expand-file-name "diag.txt" folder)))
    (with-temp-file diagfile
      (insert "\\<<\n  1 \r GOTOGL CRX\n  GOTOGL AFTER\n\\>>\n"))
    (find-file diagfile)
    (veldor-test-await "no diagnostics behind a lone CR"
                       (lambda ()
                         (flymake-start)
                         (= (length (flymake-diagnostics)) 2)))
    (let ((places (mapcar (lambda (d)
                            (list (line-number-at-pos (flymake-diagnostic-beg d))
                                  (buffer-substring (flymake-diagnostic-beg d)
                                                    (flymake-diagnostic-end d))))
                          (flymake-diagnostics))))
      (unless (equal (sort places (lambda (a b) (< (car a) (car b))))
                     '((2 "CRX") (3 "AFTER")))
        (veldor-test-fail "diagnostics behind a lone CR %S" places))))

  ;; Formatting: the layout, as the buffer's tab-width and
  ;; indent-tabs-mode ask, behind a lone CR too.
  (let ((fmtfile (expand-file-name "fmt.txt" folder)))
    (with-temp-file fmtfile
      (insert "\\<<\nIF x THEN\n1 \r 2\n     END   \n\\>>\n"))
    (find-file fmtfile)
    (veldor-test-await "no connection for the program to format"
                       #'eglot-current-server)
    (setq-local tab-width 3)
    (setq-local indent-tabs-mode nil)
    (eglot-format-buffer)
    (veldor-test-await "formatting"
                       (lambda ()
                         (equal (buffer-string)
                                "\\<<\n   IF x THEN\n      1 \r 2\n   END\n\\>>\n")))
    (set-buffer-modified-p nil))

  ;; The programs of a project checked together, with the README's
  ;; .dir-locals.el as printed there: the diagnostics of GAME.txt count
  ;; what lib/LIB.txt, not open, stores, and a definition goes into it.
  (let* ((project (expand-file-name "together" dir))
         (locals (with-temp-buffer
                   (insert-file-contents (expand-file-name "README.md" source))
                   (unless (re-search-forward
                            "^### Emacs (Eglot)\n\\(?:.*\n\\)*?```elisp\n\\(?:.*\n\\)*?```\\(?:.*\n\\)*?```elisp\n\\(\\(?:.*\n\\)*?\\)```"
                            nil t)
                     (veldor-test-fail "no .dir-locals.el of programs in the README"))
                   (match-string 1)))
         (formatted (current-buffer)))
    (make-directory (expand-file-name "lib" project) t)
    (with-temp-file (expand-file-name ".dir-locals.el" project)
      (insert locals))
    (with-temp-file (expand-file-name "GAME.txt" project)
      (insert "\\<<\n  GOTOGL SHARED GOTOGL NONE\nGLABEL TWICE\n  1\n\\>>\n"))
    (with-temp-file (expand-file-name "lib/LIB.txt" project)
      (insert "\\<< 2\nGLABEL SHARED 3\nGLABEL TWICE 4 \\>>\n"))
    (find-file (expand-file-name "GAME.txt" project))
    (apply #'eglot (eglot--guess-contact))
    (veldor-test-await "no connection for the programs together"
                       #'eglot-current-server)
    (let ((together (eglot-current-server)))
      (veldor-test-await "no diagnostics of the programs together"
                         (lambda ()
                           (flymake-start)
                           (= (length (flymake-diagnostics)) 2)))
      (let ((found (mapcar (lambda (d)
                             (buffer-substring (flymake-diagnostic-beg d)
                                               (flymake-diagnostic-end d)))
                           (flymake-diagnostics))))
        (unless (equal (sort found #'string<) '("NONE" "TWICE"))
          (veldor-test-fail "diagnostics of the programs together %S"
                            (flymake-diagnostics))))
      (goto-char (point-min))
      (search-forward "GOTOGL SH")
      (call-interactively #'xref-find-definitions)
      (unless (and (equal (file-name-nondirectory (or buffer-file-name "")) "LIB.txt")
                   (= (line-number-at-pos) 2) (= (current-column) 7))
        (veldor-test-fail "definition went to %s, line %d, column %d"
                          buffer-file-name (line-number-at-pos) (current-column)))
      (eglot-shutdown together))
    (set-buffer formatted))

  ;; Shut down as eglot-shutdown does, which then kills the process
  ;; before its exit can be seen.
  (let* ((server (eglot-current-server))
         (process (jsonrpc--process server)))
    (jsonrpc-request server :shutdown nil)
    (jsonrpc-notify server :exit nil)
    (veldor-test-await "the server did not exit"
                       (lambda () (memq (process-status process) '(exit signal))))
    (unless (= (process-exit-status process) 0)
      (veldor-test-fail "the server exited with %d" (process-exit-status process))))
  (set-buffer-modified-p nil)
  (delete-directory dir t)
  (message "ok: eglot")
  (kill-emacs 0))
