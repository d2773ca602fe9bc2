;;; eglot_test.el --- Emacs with Eglot, in batch, as a user's editor  -*- lexical-binding: t -*-
;;
;; Eglot starts VELDOR-lsp on a program, shows its diagnostics through
;; Flymake on the bytes they name (Emacs counts columns on screen, the
;; server in UTF-16: a tab and a character outside the BMP stand before
;; them), goes to a label's definition and renames it.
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

(define-derived-mode veldor-mode prog-mode "VELDOR"
  "Programs for VELDOR.")

(let* ((command (or (getenv "VELDOR_LSP_COMMAND") "build/VELDOR-lsp"))
       (dir (make-temp-file "veldor-eglot" t))
       (file (expand-file-name "prog.txt" dir)))
  (setq eglot-server-programs `((veldor-mode . (,(expand-file-name command)))))
  ;; The main function's name, as the README sets it.
  (setq-default eglot-workspace-configuration
                '((:veldor . (:mainFunctionName "START"))))
  (with-temp-file file
    (insert "\\<< 1 'N' STO\nGLABEL LOOP\n  N 1 - 'N' STO\n"
            "  IF N 0 > THEN GOTOGL LOOP END\n"
            "  \"\U0001F600\"\tGOTOGL LOPP GOTOGL START\n\\>>\n"))
  (find-file file)
  (veldor-mode)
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
